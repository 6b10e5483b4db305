CLASS = {
    "registrar": "VeltoEngineBehaviour",
    "managed": "VeltoEngine.Behaviour",
    "wraps": "Behaviour",
    "header": "Runtime/Objects/SceneGraph/Behaviour.h",
    "calls": [
        {"call": "public bool enabled { get; set; }", "set": "SetEnabled"},
        "public bool isActiveAndEnabled { get; }",
    ],
}
