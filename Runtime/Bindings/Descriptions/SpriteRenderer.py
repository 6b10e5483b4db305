# Draws one sprite with a tint and optional mirroring.
CLASS = {
    "registrar": "Sprites",
    "managed": "VeltoEngine.SpriteRenderer",
    "wraps": "SpriteRenderer",
    "header": "Runtime/Meshes/Renderers/SpriteRenderer.h",
    "order": 1,
    "calls": [
        {"call": "Sprite GetSprite_INTERNAL()", "forward": "GetSprite().Resolve"},
        # Stores the sprite by its instance id.
        "void SetSprite_INTERNAL(Sprite sprite)",
        {"call": "void INTERNAL_get_color(out Color value)", "forward": "GetColor"},
        {"call": "void INTERNAL_set_color(ref Color value)", "forward": "SetColor"},
        {"call": "public bool flipX { get; set; }", "get": "GetFlipX", "set": "SetFlipX"},
        {"call": "public bool flipY { get; set; }", "get": "GetFlipY", "set": "SetFlipY"},
    ],
}
