# The texture coordinates, padding and nine-slice minimum size of a sprite, for layout code.
CLASS = {
    "registrar": "Sprites",
    "managed": "VeltoEngine.Sprites.DataUtility",
    "order": 2,
    "calls": [
        # Writes the sprite's UVs as a Vector4.
        "static void INTERNAL_CALL_GetInnerUV(Sprite sprite, out Vector4 value)",
        # Writes the sprite's UVs as a Vector4.
        "static void INTERNAL_CALL_GetOuterUV(Sprite sprite, out Vector4 value)",
        # Writes the sprite's padding as a Vector4.
        "static void INTERNAL_CALL_GetPadding(Sprite sprite, out Vector4 value)",
        # Adds the border's left and right, bottom and top.
        "static void Internal_GetMinSize(Sprite sprite, out Vector2 output)",
    ],
}
