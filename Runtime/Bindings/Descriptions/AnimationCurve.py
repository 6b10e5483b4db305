CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.AnimationCurve",
    "intptr": "AnimationCurve",
    "header": "Runtime/Core/Math/AnimationCurve.h",
    "order": 0,
    "calls": [
        "void Init()",
        "void Cleanup()",
    ],
}
