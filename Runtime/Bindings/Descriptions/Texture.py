# The texture base class: sizes, filtering and wrapping, the process-wide limits and native handles.
CLASS = {
    "registrar": "Texture",
    "managed": "VeltoEngine.Texture",
    "wraps": "Texture",
    "header": "Runtime/Textures/Texture.h",
    "order": 0,
    "calls": [
        {"call": "public static int masterTextureLimit { get; set; }", "get": "Texture::GetMasterTextureLimit", "set": "Texture::SetMasterTextureLimit(value, true)"},
        # The setter turns the script's value into the texture's own filtering.
        {"call": "public static AnisotropicFiltering anisotropicFiltering { get; set; }", "get": "Texture::GetAnisoLimit"},
        {"call": "public static void SetGlobalAnisotropicFilteringLimits(int forcedMin, int globalMax)", "forward": "Texture::SetGlobalAnisoLimits"},
        # The object is a static call's argument, not its self.
        "static int Internal_GetWidth(Texture t)",
        # The object is a static call's argument, not its self.
        "static int Internal_GetHeight(Texture t)",
        {"call": "public FilterMode filterMode { get; set; }", "get": "GetSettings().m_FilterMode", "set": "SetFilterMode"},
        {"call": "public int anisoLevel { get; set; }", "get": "GetSettings().m_Aniso", "set": "SetAnisoLevel"},
        {"call": "public TextureWrapMode wrapMode { get; set; }", "get": "GetSettings().m_WrapMode", "set": "SetWrapMode"},
        {"call": "public float mipMapBias { get; set; }", "get": "GetSettings().m_MipBias", "set": "SetMipMapBias"},
        # Combines the two texel sizes into a Vector2.
        "void INTERNAL_get_texelSize(out Vector2 value)",
        # Hands the native handle on as a pointer.
        "public IntPtr GetNativeTexturePtr()",
        {"call": "public int GetNativeTextureID()", "forward": "GetNativeTexturePtr"},
    ],
}
