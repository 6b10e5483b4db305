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
        # Creates the texture and ties it to the script's new object.
        "static void Internal_Create([Writable] SparseTexture mono, int width, int height, TextureFormat format, int mipCount, bool linear)",
        # Takes the script's colour array for the tile.
        "public void UpdateTile(int tileX, int tileY, int miplevel, Color32[] data)",
        # Takes the script's bytes for the tile.
        "public void UpdateTileRaw(int tileX, int tileY, int miplevel, byte[] data)",
        {"call": "public void UnloadTile(int tileX, int tileY, int miplevel)", "forward": "UploadTile(tileX, tileY, miplevel, nullptr, 0)"},
    ],
}
