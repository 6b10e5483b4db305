# The lens flare's asset, brightness, fade speed and colour.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.LensFlare",
    "wraps": "LensFlare",
    "header": "Runtime/Lighting/LensFlare.h",
    "order": 53,
    "calls": [
        {"call": "public Flare flare { get; set; }", "get": "GetFlare", "set": "SetFlare"},
        {"call": "public float brightness { get; set; }", "get": "GetBrightness", "set": "SetBrightness"},
        {"call": "public float fadeSpeed { get; set; }", "get": "GetFadeSpeed", "set": "SetFadeSpeed"},
        {"call": "void INTERNAL_get_color(out Color value)", "forward": "GetColor"},
        {"call": "void INTERNAL_set_color(ref Color value)", "forward": "SetColor"},
    ],
}
