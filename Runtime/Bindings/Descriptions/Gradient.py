# A colour gradient scripts edit and evaluate; its first field owns the native gradient.
CLASS = {
    "registrar": "Gradient",
    "managed": "VeltoEngine.Gradient",
    "intptr": "GradientNEW",
    "header": "Runtime/Core/Math/Gradient.h",
    "calls": [
        # Makes the native gradient the managed one owns.
        "void Init()",
        # Frees the native gradient the managed one owns.
        "void Cleanup()",
        "void INTERNAL_CALL_Evaluate(float time, out Color value)",
        "public GradientColorKey[] colorKeys { get; set; }",
        "public GradientAlphaKey[] alphaKeys { get; set; }",
        "public void SetKeys(GradientColorKey[] colorKeys, GradientAlphaKey[] alphaKeys)",
    ],
}
