CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.RectOffset",
    "intptr": "RectOffset",
    "header": "Runtime/Mono/MirroredNativeClasses.h",
    "order": 1,
    "calls": [
        "void Init()",
        "void Cleanup()",
    ],
}
