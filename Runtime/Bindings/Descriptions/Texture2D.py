# Textures of one image: creation, pixels, raw data, encoding, resizing, packing and reading back.
CLASS = {
    "registrar": "Texture",
    "managed": "VeltoEngine.Texture2D",
    "wraps": "Texture2D",
    "header": "Runtime/Textures/Texture2D.h",
    "order": 1,
    "includes": ["Runtime/Textures/BuiltinTextures.h"],
    "calls": [
        {"call": "public int mipmapCount { get; }", "get": "CountDataMipmaps"},
        # Creates the texture and ties it to the script's new object.
        "static void Internal_Create([Writable] Texture2D mono, int width, int height, TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex)",
        # Hands the native texture to the device.
        "public void UpdateExternalTexture(IntPtr nativeTex)",
        {"call": "public TextureFormat format { get; }", "get": "GetTextureFormat"},
        {"call": "public static Texture2D whiteTexture { get; }", "get": "builtintex::GetWhiteTexture"},
        {"call": "public static Texture2D blackTexture { get; }", "get": "builtintex::GetBlackTexture"},
        # Only for a readable texture, which the check names in its message.
        "static void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color)",
        # Only for a texture scripts may read.
        "static void INTERNAL_CALL_GetPixel(Texture2D self, int x, int y, out Color value)",
        # Only for a texture scripts may read.
        "static void INTERNAL_CALL_GetPixelBilinear(Texture2D self, float u, float v, out Color value)",
        # Only for a readable texture; takes the script's colour array.
        "public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel)",
        # Checks the array's size against the level's.
        "void SetAllPixels32(Color32[] colors, int miplevel)",
        # Checks the array's size against the block's.
        "void SetBlockOfPixels32(int x, int y, int blockWidth, int blockHeight, Color32[] colors, int miplevel)",
        # Decodes the script's image bytes into the texture.
        "public bool LoadImage(byte[] data, bool markNonReadable)",
        # Only for a readable texture; takes the script's byte array.
        "void LoadRawTextureData_ImplArray(byte[] data)",
        # Only for a readable texture, which the check names in its message.
        "void LoadRawTextureData_ImplPointer(IntPtr data, int size)",
        # Copies the texture's bytes into a managed array.
        "public byte[] GetRawTextureData()",
        # Copies the block into a managed array; a block too large for 32 bits answers null.
        "public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel)",
        # Copies the level into a managed array.
        "public Color32[] GetPixels32(int miplevel)",
        # Only for a readable texture, which the check names in its message.
        "public void Apply(bool updateMipmaps, bool makeNoLongerReadable)",
        # Turns the mip map flag into the mip mask.
        "public bool Resize(int width, int height, TextureFormat format, bool hasMipMap)",
        # Only for a readable texture; keeps its format and mip maps.
        "bool Internal_ResizeWH(int width, int height)",
        {"call": "static void INTERNAL_CALL_Compress(Texture2D self, bool highQuality)", "forward": "Compress"},
        # Packs the script's textures into this one and returns their rectangles.
        "public Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize, bool makeNoLongerReadable)",
        # Refuses a read of the screen a downloaded texture forbids.
        "static void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY, bool recalculateMipMaps)",
        # Encodes the texture into a managed byte array.
        "public byte[] EncodeToPNG()",
        # Encodes the texture into a managed byte array.
        "public byte[] EncodeToJPG(int quality)",
    ],
}
