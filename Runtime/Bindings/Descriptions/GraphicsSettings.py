# The built-in deferred shaders' settings: a mode and a custom shader per shader type.
CLASS = {
    "registrar": "RenderingClasses",
    "managed": "VeltoEngine.Rendering.GraphicsSettings",
    "calls": [
        "public static void SetShaderMode(BuiltinShaderType type, BuiltinShaderMode mode)",
        "public static BuiltinShaderMode GetShaderMode(BuiltinShaderType type)",
        "public static void SetCustomShader(BuiltinShaderType type, Object shader)",
        "public static Object GetCustomShader(BuiltinShaderType type)",
    ],
}
