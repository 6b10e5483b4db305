# Materials: their shader, properties, passes, keywords, tags and creation.
CLASS = {
    "registrar": "Shader",
    "managed": "VeltoEngine.Material",
    "wraps": "Velto::Material",
    "header": "Runtime/Shaders/Material.h",
    "order": 20,
    "calls": [
        {"call": "public Shader shader { get; set; }", "get": "GetShader", "set": "SetShader"},
        # Turns the script's property id into the shader property name.
        "static void INTERNAL_CALL_SetColor(Material self, int nameID, ref Color color)",
        # Turns the script's property id into the shader property name.
        "static void INTERNAL_CALL_GetColor(Material self, int nameID, out Color value)",
        # Turns the script's property id into the shader property name.
        "public void SetTexture(int nameID, Texture texture)",
        # Turns the script's property id into the shader property name.
        "public Texture GetTexture(int nameID)",
        # Turns the name into a property first.
        "static void Internal_GetTextureScaleAndOffset(Material mat, string name, out Vector4 output)",
        # Changes the offset of the named texture property, keeping its scale.
        "static void INTERNAL_CALL_SetTextureOffset(Material self, string propertyName, ref Vector2 offset)",
        # Changes the scale of the named texture property, keeping its offset.
        "static void INTERNAL_CALL_SetTextureScale(Material self, string propertyName, ref Vector2 scale)",
        # Turns the script's property id into the shader property name.
        "static void INTERNAL_CALL_SetMatrix(Material self, int nameID, ref Matrix4x4 matrix)",
        # Turns the script's property id into the shader property name.
        "static void INTERNAL_CALL_GetMatrix(Material self, int nameID, out Matrix4x4 value)",
        # Turns the script's property id into the shader property name.
        "public void SetFloat(int nameID, float value)",
        # Turns the script's property id into the shader property name.
        "public float GetFloat(int nameID)",
        # Turns the name into a property and hands the buffer's handle on.
        "public void SetBuffer(string propertyName, ComputeBuffer buffer)",
        # Turns the script's property id into the shader property name.
        "public bool HasProperty(int nameID)",
        # Looks the tag up, in the fallbacks too when asked, and returns a managed string.
        "public string GetTag(string tag, bool searchFallbacks, string defaultValue)",
        {"call": "public void SetOverrideTag(string tag, string val)", "forward": "SetOverrideTag"},
        # Blends the two materials' properties into this one.
        "public void Lerp(Material start, Material end, float t)",
        {"call": "public int passCount { get; }", "get": "GetPassCount"},
        # Checks the pass index, then sets the pass up for drawing.
        "public bool SetPass(int pass)",
        {"call": "public int renderQueue { get; set; }", "get": "GetActualRenderQueue", "set": "SetCustomRenderQueue"},
        # Creates a material from shader text and ties it to the script's new object.
        "static void Internal_CreateWithString([Writable] Material mono, string contents)",
        # Creates the material and ties it to the script's new object.
        "static void Internal_CreateWithShader([Writable] Material mono, Shader shader)",
        # Creates the copy and ties it to the script's new object.
        "static void Internal_CreateWithMaterial([Writable] Material mono, Material source)",
        # Logs a null material, then copies its properties.
        "public void CopyPropertiesFromMaterial(Material mat)",
        {"call": "public void EnableKeyword(string keyword)", "forward": "EnableKeyword"},
        {"call": "public void DisableKeyword(string keyword)", "forward": "DisableKeyword"},
        {"call": "public bool IsKeywordEnabled(string keyword)", "forward": "IsKeywordEnabled"},
        # Copies the keywords to and from a managed string array.
        "public string[] shaderKeywords { get; set; }",
        # The setter changes the material only when the flags differ.
        {"call": "public MaterialGlobalIlluminationFlags globalIlluminationFlags { get; set; }", "get": "GetGlobalIlluminationFlags"},
    ],
}
