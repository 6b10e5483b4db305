# A rectangle of a texture with a pivot, a scale, borders and a small mesh.
CLASS = {
    "registrar": "Sprites",
    "managed": "VeltoEngine.Sprite",
    "wraps": "Sprite",
    "header": "Runtime/Meshes/Sprites/Sprite.h",
    "order": 0,
    "calls": [
        # Creates a sprite of the texture's rectangle.
        "static Sprite INTERNAL_CALL_Create(Texture2D texture, ref Rect rect, ref Vector2 pivot, float pixelsPerUnit, uint extrude, SpriteMeshType meshType, ref Vector4 border)",
        {"call": "void INTERNAL_get_bounds(out Bounds value)", "forward": "GetBounds"},
        {"call": "void INTERNAL_get_rect(out Rect value)", "forward": "GetRect"},
        {"call": "public float pixelsPerUnit { get; }", "get": "GetPixelsToUnits"},
        # Resolves the render data's texture for its wrapper.
        "public Texture2D texture { get; }",
        # Resolves the render data's alpha texture for its wrapper.
        "public Texture2D associatedAlphaSplitTexture { get; }",
        # Only for a sprite packed as a rectangle, which the check names in its message.
        "void INTERNAL_get_textureRect(out Rect value)",
        {"call": "public bool packed { get; }", "get": "GetRenderData(true).IsPacked"},
        # Only for a packed sprite.
        "public SpritePackingMode packingMode { get; }",
        # Only for a packed sprite.
        "public SpritePackingRotation packingRotation { get; }",
        # Only for a sprite packed as a rectangle, which the check names in its message.
        "static void Internal_GetTextureRectOffset(Sprite sprite, out Vector2 output)",
        # Converts the pivot to the script's Vector2.
        "static void Internal_GetPivot(Sprite sprite, out Vector2 output)",
        {"call": "void INTERNAL_get_border(out Vector4 value)", "forward": "GetBorder"},
        # Copies the sprite's vertices into a managed array.
        "public Vector2[] vertices { get; }",
        # Copies the sprite's triangles into a managed array.
        "public ushort[] triangles { get; }",
        # Copies the sprite's UVs into a managed array.
        "public Vector2[] uv { get; }",
        # Only a tight mesh may be replaced; bad geometry is refused with its own message.
        "public void OverrideGeometry(Vector2[] vertices, ushort[] triangles)",
    ],
}
