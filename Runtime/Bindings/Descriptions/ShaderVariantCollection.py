# Lists of shader variants to warm up before they are first drawn.
CLASS = {
    "registrar": "Shader",
    "managed": "VeltoEngine.ShaderVariantCollection",
    "wraps": "ShaderVariantCollection",
    "header": "Runtime/Shaders/ShaderVariantCollection.h",
    "order": 30,
    "calls": [
        # Creates the collection and ties it to the script's new object.
        "static void Internal_Create([Writable] ShaderVariantCollection mono)",
        {"call": "public int shaderCount { get; }", "get": "GetShaderCount"},
        {"call": "public int variantCount { get; }", "get": "GetVariantCount"},
        # Turns the keyword array into keyword names.
        "bool AddInternal(Shader shader, VeltoEngine.Rendering.PassType passType, string[] keywords)",
        # Turns the keyword array into keyword names.
        "bool RemoveInternal(Shader shader, VeltoEngine.Rendering.PassType passType, string[] keywords)",
        # Turns the keyword array into keyword names.
        "bool ContainsInternal(Shader shader, VeltoEngine.Rendering.PassType passType, string[] keywords)",
        {"call": "public void Clear()", "forward": "ClearVariants"},
        {"call": "public bool isWarmedUp { get; }", "get": "IsWarmedUp"},
        {"call": "public void WarmUp()", "forward": "WarmupShaders"},
    ],
}
