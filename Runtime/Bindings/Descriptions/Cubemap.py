# Cube maps: six faces of pixels.
CLASS = {
    "registrar": "Texture",
    "managed": "VeltoEngine.Cubemap",
    "wraps": "Cubemap",
    "header": "Runtime/Textures/Cubemap.h",
    "order": 2,
    "calls": [
        # Only for a readable texture, which the check names in its message.
        "static void INTERNAL_CALL_SetPixel(Cubemap self, CubemapFace face, int x, int y, ref Color color)",
        # Only for a readable texture, which the check names in its message.
        "static void INTERNAL_CALL_GetPixel(Cubemap self, CubemapFace face, int x, int y, out Color value)",
        # Copies the face into a managed array.
        "public Color[] GetPixels(CubemapFace face, int miplevel)",
        # Takes the script's colour array for the face.
        "public void SetPixels(Color[] colors, CubemapFace face, int miplevel)",
        {"call": "public int mipmapCount { get; }", "get": "CountDataMipmaps"},
        # Only for a readable texture.
        "public void Apply(bool updateMipmaps, bool makeNoLongerReadable)",
        {"call": "public TextureFormat format { get; }", "get": "GetTextureFormat"},
        # Creates the cubemap and ties it to the script's new object.
        "static void Internal_Create([Writable] Cubemap mono, int size, TextureFormat format, bool mipmap)",
        {"call": "public void SmoothEdges(int smoothRegionWidthInPixels)", "forward": "FixupEdges"},
    ],
}
