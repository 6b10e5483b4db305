CLASS = {
    "registrar": "Gradient",
    "managed": "VeltoEngine.Gradient",
    "intptr": "GradientNEW",
    "header": "Runtime/Core/Math/Gradient.h",
    "calls": [
        "void Init()",
        "void Cleanup()",
    ],
}
