# A screen-space texture: its colour, texture, pixel inset and the borders that do not stretch.
CLASS = {
    "registrar": "GUIElement",
    "managed": "VeltoEngine.GUITexture",
    "wraps": "GUITexture",
    "header": "Runtime/Camera/GUITexture.h",
    "order": 1,
    "calls": [
        {"call": "void INTERNAL_get_color(out Color value)", "forward": "GetColor"},
        {"call": "void INTERNAL_set_color(ref Color value)", "forward": "SetColor"},
        {"call": "public Texture texture { get; set; }", "get": "GetTexture", "set": "SetTexture"},
        {"call": "void INTERNAL_get_pixelInset(out Rect value)", "forward": "GetPixelInset"},
        {"call": "void INTERNAL_set_pixelInset(ref Rect value)", "forward": "SetPixelInset"},
        # Copies the four offsets of the script's record into the texture's borders.
        "public RectOffset border { get; set; }",
    ],
}
