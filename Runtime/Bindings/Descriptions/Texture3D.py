# Volume textures.
CLASS = {
    "registrar": "Texture",
    "managed": "VeltoEngine.Texture3D",
    "wraps": "Texture3D",
    "header": "Runtime/Textures/Texture3D.h",
    "order": 3,
    "calls": [
        {"call": "public int depth { get; }", "get": "GetDepth"},
        # Copies the level into a managed array.
        "public Color[] GetPixels(int miplevel)",
        # Copies the level into a managed array.
        "public Color32[] GetPixels32(int miplevel)",
        # Takes the script's colour array.
        "public void SetPixels(Color[] colors, int miplevel)",
        # Takes the script's colour array.
        "public void SetPixels32(Color32[] colors, int miplevel)",
        {"call": "public void Apply(bool updateMipmaps)", "forward": "UpdateImageData"},
        {"call": "public TextureFormat format { get; }", "get": "GetTextureFormat"},
        # Creates the texture and ties it to the script's new object.
        "static void Internal_Create([Writable] Texture3D mono, int width, int height, int depth, TextureFormat format, bool mipmap)",
    ],
}
