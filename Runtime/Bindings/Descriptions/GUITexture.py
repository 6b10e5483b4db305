# A screen-space texture: its colour, texture, pixel inset and the borders that do not stretch.
CLASS = {
    "registrar": "GUIElement",
    "managed": "VeltoEngine.GUITexture",
    "wraps": "GUITexture",
    "header": "Runtime/Camera/GUITexture.h",
    "order": 1,
    "calls": [
        "void INTERNAL_get_color(out Color value)",
        "void INTERNAL_set_color(ref Color value)",
        "public Texture texture { get; set; }",
        "void INTERNAL_get_pixelInset(out Rect value)",
        "void INTERNAL_set_pixelInset(ref Rect value)",
        "public RectOffset border { get; set; }",
    ],
}
