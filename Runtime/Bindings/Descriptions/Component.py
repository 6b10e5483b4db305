CLASS = {
    "registrar": "VeltoEngineComponent",
    "managed": "VeltoEngine.Component",
    "wraps": "Velto::Component",
    "header": "Runtime/Objects/SceneGraph/Component.h",
    "calls": [
        "public GameObject gameObject { get; }",
    ],
}
