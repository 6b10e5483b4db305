# Shaders: finding them, global properties and keywords, and shader LOD.
CLASS = {
    "registrar": "Shader",
    "managed": "VeltoEngine.Shader",
    "wraps": "Shader",
    "header": "Runtime/Shaders/Shader.h",
    "order": 10,
    "includes": ["Runtime/Shaders/RavidoDevModule.h"],
    "calls": [
        # Finds the shader by name among those loaded.
        "public static Shader Find(string name)",
        # Finds the built-in shader of the name.
        "internal static Shader FindBuiltin(string name)",
        {"call": "public bool isSupported { get; }", "get": "IsSupported"},
        # Turns the name into a global keyword.
        "public static void EnableKeyword(string keyword)",
        # Turns the name into a global keyword.
        "public static void DisableKeyword(string keyword)",
        # Turns the name into a global keyword.
        "public static bool IsKeywordEnabled(string keyword)",
        # Reads the shader's parsed form, 0 when it has none.
        "public int maximumLOD { get; set; }",
        # The setter writes the shader module's global.
        {"call": "public static int globalMaximumLOD { get; set; }", "get": "RavidoDev::g_GlobalMaximumShaderLOD"},
        # Reads the shader's parsed form, 0 when it has none.
        "public int renderQueue { get; }",
        # Reads the shader's parsed form, 0 when it has none.
        "internal DisableBatchingType disableBatching { get; }",
        # Turns the property id into its name and the colour into a vector.
        "static void INTERNAL_CALL_SetGlobalColor(int nameID, ref Color color)",
        # Turns the script's property id into the shader property name.
        "public static void SetGlobalFloat(int nameID, float value)",
        # Turns the script's property id into the shader property name.
        "public static void SetGlobalTexture(int nameID, Texture tex)",
        # Turns the script's property id into the shader property name.
        "static void INTERNAL_CALL_SetGlobalMatrix(int nameID, ref Matrix4x4 mat)",
        # No texture coordinate generation here: does nothing.
        "public static void SetGlobalTexGenMode(string propertyName, TexGenMode mode)",
        # No texture coordinate generation here: does nothing.
        "public static void SetGlobalTextureMatrixName(string propertyName, string matrixName)",
        # Turns the script's property id into the shader property name.
        "public static void SetGlobalBuffer(string propertyName, ComputeBuffer buffer)",
        # Turns the name into the property id scripts use.
        "public static int PropertyToID(string name)",
        {"call": "public static void WarmupAllShaders()", "forward": "WarmupAllShaders"},
    ],
}
