# Lists of shader variants to warm up before they are first drawn.
CLASS = {
    "registrar": "Shader",
    "managed": "VeltoEngine.ShaderVariantCollection",
    "wraps": "ShaderVariantCollection",
    "header": "Runtime/Shaders/ShaderVariantCollection.h",
    "order": 30,
    "calls": [
        "static void Internal_Create([Writable] ShaderVariantCollection mono)",
        "public int shaderCount { get; }",
        "public int variantCount { get; }",
        "bool AddInternal(Shader shader, VeltoEngine.Rendering.PassType passType, string[] keywords)",
        "bool RemoveInternal(Shader shader, VeltoEngine.Rendering.PassType passType, string[] keywords)",
        "bool ContainsInternal(Shader shader, VeltoEngine.Rendering.PassType passType, string[] keywords)",
        "public void Clear()",
        "public bool isWarmedUp { get; }",
        "public void WarmUp()",
    ],
}
