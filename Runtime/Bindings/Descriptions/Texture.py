# The texture base class: sizes, filtering and wrapping, the process-wide limits and native handles.
CLASS = {
    "registrar": "Texture",
    "managed": "VeltoEngine.Texture",
    "wraps": "Texture",
    "header": "Runtime/Textures/Texture.h",
    "order": 0,
    "calls": [
        "public static int masterTextureLimit { get; set; }",
        "public static AnisotropicFiltering anisotropicFiltering { get; set; }",
        "public static void SetGlobalAnisotropicFilteringLimits(int forcedMin, int globalMax)",
        "static int Internal_GetWidth(Texture t)",
        "static int Internal_GetHeight(Texture t)",
        {"call": "public FilterMode filterMode { get; set; }", "set": "SetFilterMode"},
        {"call": "public int anisoLevel { get; set; }", "set": "SetAnisoLevel"},
        {"call": "public TextureWrapMode wrapMode { get; set; }", "set": "SetWrapMode"},
        {"call": "public float mipMapBias { get; set; }", "set": "SetMipMapBias"},
        "void INTERNAL_get_texelSize(out Vector2 value)",
        "public IntPtr GetNativeTexturePtr()",
        "public int GetNativeTextureID()",
    ],
}
