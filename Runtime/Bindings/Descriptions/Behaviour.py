CLASS = {
    "registrar": "VeltoEngineBehaviour",
    "managed": "VeltoEngine.Behaviour",
    "wraps": "Behaviour",
    "header": "Runtime/Objects/SceneGraph/Behaviour.h",
    "calls": [
        "public bool enabled { get; set; }",
        "public bool isActiveAndEnabled { get; }",
    ],
}
