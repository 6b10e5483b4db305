# Textures whose tiles are uploaded one by one.
CLASS = {
    "registrar": "Texture",
    "managed": "VeltoEngine.SparseTexture",
    "wraps": "SparseTexture",
    "header": "Runtime/Textures/SparseTexture.h",
    "order": 4,
    "calls": [
        {"call": "public int tileWidth { get; }", "get": "GetTileWidth"},
        {"call": "public int tileHeight { get; }", "get": "GetTileHeight"},
        {"call": "public bool isCreated { get; }", "get": "IsCreated"},
        "static void Internal_Create([Writable] SparseTexture mono, int width, int height, TextureFormat format, int mipCount, bool linear)",
        "public void UpdateTile(int tileX, int tileY, int miplevel, Color32[] data)",
        "public void UpdateTileRaw(int tileX, int tileY, int miplevel, byte[] data)",
        {"call": "public void UnloadTile(int tileX, int tileY, int miplevel)", "forward": "UploadTile(tileX, tileY, miplevel, nullptr, 0)"},
    ],
}
