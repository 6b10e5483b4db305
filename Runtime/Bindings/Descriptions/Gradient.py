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
        # Evaluates the gradient at the time.
        "void INTERNAL_CALL_Evaluate(float time, out Color value)",
        # Copies the keys to and from a managed structure array.
        "public GradientColorKey[] colorKeys { get; set; }",
        # Copies the keys to and from a managed structure array.
        "public GradientAlphaKey[] alphaKeys { get; set; }",
        # Copies both key arrays in.
        "public void SetKeys(GradientColorKey[] colorKeys, GradientAlphaKey[] alphaKeys)",
    ],
}
