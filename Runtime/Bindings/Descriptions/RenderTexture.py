# Render textures: creation, the temporary pool, their description, surfaces and the active target.
CLASS = {
    "registrar": "Texture",
    "managed": "VeltoEngine.RenderTexture",
    "wraps": "RenderTexture",
    "header": "Runtime/Textures/RenderTexture.h",
    "order": 5,
    "includes": ["Runtime/GfxDevice/GraphicsCaps.h"],
    "calls": [
        # Creates the texture and ties it to the script's new object.
        "static void Internal_CreateRenderTexture([Writable] RenderTexture rt)",
        # Takes a texture of the script's formats from the temporary pool.
        "public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format, RenderTextureReadWrite readWrite, int antiAliasing)",
        # Hands a live texture back to the temporary pool.
        "public static void ReleaseTemporary(RenderTexture temp)",
        # The object is a static call's argument, not its self.
        "static int Internal_GetWidth(RenderTexture mono)",
        # The object is a static call's argument, not its self.
        "static void Internal_SetWidth(RenderTexture mono, int width)",
        # The object is a static call's argument, not its self.
        "static int Internal_GetHeight(RenderTexture mono)",
        # The object is a static call's argument, not its self.
        "static void Internal_SetHeight(RenderTexture mono, int width)",
        # The object is a static call's argument, not its self.
        "static void Internal_SetSRGBReadWrite(RenderTexture mono, bool sRGB)",
        # Turns the depth format to and from its bit count.
        "public int depth { get; set; }",
        # Computed from the size; the setter keeps no write.
        "public bool isPowerOfTwo { get; set; }",
        {"call": "public bool sRGB { get; }", "get": "GetSRGBReadWrite"},
        {"call": "public RenderTextureFormat format { get; set; }", "get": "GetColorFormat", "set": "SetColorFormat"},
        {"call": "public bool useMipMap { get; set; }", "get": "GetMipMap", "set": "SetMipMap"},
        {"call": "public bool generateMips { get; set; }", "get": "GetGenerateMips", "set": "SetGenerateMips"},
        # Reads and writes the texture's dimension as a flag.
        "public bool isCubemap { get; set; }",
        # Reads and writes the texture's dimension as a flag.
        "public bool isVolume { get; set; }",
        {"call": "public int volumeDepth { get; set; }", "get": "GetVolumeDepth", "set": "SetVolumeDepth"},
        {"call": "public int antiAliasing { get; set; }", "get": "GetAntiAliasing", "set": "SetAntiAliasing"},
        {"call": "public bool enableRandomWrite { get; set; }",
         "get": "GetEnableRandomWrite", "set": "SetEnableRandomWrite"},
        # Creates the surfaces and answers whether they exist.
        "static bool INTERNAL_CALL_Create(RenderTexture self)",
        {"call": "static void INTERNAL_CALL_Release(RenderTexture self)", "forward": "Release"},
        {"call": "static bool INTERNAL_CALL_IsCreated(RenderTexture self)", "forward": "IsCreated"},
        {"call": "static void INTERNAL_CALL_DiscardContents(RenderTexture self)", "forward": "DiscardContents"},
        {"call": "public void DiscardContents(bool discardColor, bool discardDepth)", "forward": "DiscardContents"},
        {"call": "static void INTERNAL_CALL_MarkRestoreExpected(RenderTexture self)", "forward": "MarkRestoreExpected"},
        # Fills the script's render buffer with the texture's surface.
        "static void GetColorBuffer(RenderTexture self, out RenderBuffer res)",
        # Fills the script's render buffer with the texture's surface.
        "static void GetDepthBuffer(RenderTexture self, out RenderBuffer res)",
        # Turns the name into a global texture property.
        "public void SetGlobalShaderProperty(string propertyName)",
        # Reads and sets the device's active target.
        {"call": "public static RenderTexture active { get; set; }", "get": "RenderTexture::GetActive(0)"},
        # The setter keeps no write: render textures are always on where the device has them.
        {"call": "public static bool enabled { get; set; }", "get": "GetGraphicsCaps().hasRenderToTexture"},
        # The device's half-texel offset for the texture, zero where there is none.
        "static void Internal_GetTexelOffset(RenderTexture tex, out Vector2 output)",
        {"call": "public static bool SupportsStencil(RenderTexture rt)", "forward": "RenderTextureSupportsStencil"},
    ],
}
