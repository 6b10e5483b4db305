# The trail renderer's lifetime, widths and self-destruction; the values are stored as given.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.TrailRenderer",
    "wraps": "TrailRenderer",
    "header": "Runtime/Meshes/Renderers/TrailRenderer.h",
    "order": 50,
    "calls": [
        {"call": "public float time { get; set; }", "get": "GetTime", "set": "SetTime"},
        # The setter changes one width, keeping the other.
        {"call": "public float startWidth { get; set; }", "get": "GetParameters().startWidth"},
        # The setter changes one width, keeping the other.
        {"call": "public float endWidth { get; set; }", "get": "GetParameters().endWidth"},
        {"call": "public bool autodestruct { get; set; }", "get": "GetAutodestruct", "set": "SetAutodestruct"},
        {"call": "public void Clear()", "forward": "Clear"},
    ],
}
