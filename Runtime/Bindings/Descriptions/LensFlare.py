# The lens flare's asset, brightness, fade speed and colour.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.LensFlare",
    "wraps": "LensFlare",
    "header": "Runtime/Lighting/LensFlare.h",
    "order": 53,
    "calls": [
        "public Flare flare { get; set; }",
        "public float brightness { get; set; }",
        "public float fadeSpeed { get; set; }",
        "void INTERNAL_get_color(out Color value)",
        "void INTERNAL_set_color(ref Color value)",
    ],
}
