# The trail renderer's lifetime, widths and self-destruction; the values are stored as given.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.TrailRenderer",
    "wraps": "TrailRenderer",
    "header": "Runtime/Meshes/Renderers/TrailRenderer.h",
    "order": 50,
    "calls": [
        "public float time { get; set; }",
        "public float startWidth { get; set; }",
        "public float endWidth { get; set; }",
        "public bool autodestruct { get; set; }",
        {"call": "public void Clear()", "forward": "Clear"},
    ],
}
