# The built-in deferred shaders' settings: a mode and a custom shader per shader type.
CLASS = {
    "registrar": "RenderingClasses",
    "managed": "VeltoEngine.Rendering.GraphicsSettings",
    "calls": [
        # Reaches the settings of the shader type.
        "public static void SetShaderMode(BuiltinShaderType type, BuiltinShaderMode mode)",
        # Reaches the settings of the shader type.
        "public static BuiltinShaderMode GetShaderMode(BuiltinShaderType type)",
        # Stores only a shader, by its id.
        "public static void SetCustomShader(BuiltinShaderType type, Object shader)",
        # Resolves the stored shader for its wrapper.
        "public static Object GetCustomShader(BuiltinShaderType type)",
    ],
}
