CLASS = {
    "registrar": "VeltoEngineBehaviour",
    "managed": "VeltoEngine.Behaviour",
    "wraps": "Behaviour",
    "header": "Runtime/Objects/SceneGraph/Behaviour.h",
    "calls": [
        {"call": "public bool enabled { get; set; }", "set": "SetEnabled", "get": "GetEnabled"},
        {"call": "public bool isActiveAndEnabled { get; }", "get": "IsAddedToManager"},
    ],
}
