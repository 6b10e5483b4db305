# The variant record's check, which the player leaves to the editor.
CLASS = {
    "registrar": "Shader",
    "managed": "VeltoEngine.ShaderVariantCollection/ShaderVariant",
    "kind": "struct",
    "order": 29,
    "calls": [
        # Fixed on the player: answers null.
        "static string Internal_CheckVariant(Shader shader, VeltoEngine.Rendering.PassType passType, string[] keywords)",
    ],
}
