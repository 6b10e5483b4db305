# World-space text: every setter regenerates the mesh only when the value changes.
CLASS = {
    "registrar": "TextRendering",
    "module": True,
    "managed": "VeltoEngine.TextMesh",
    "wraps": "TextRenderingPrivate::TextMesh",
    "header": "Modules/TextRendering/TextMesh.h",
    "order": 1,
    "calls": [
        "public string text { get; set; }",
        "public Font font { get; set; }",
        "public int fontSize { get; set; }",
        "public FontStyle fontStyle { get; set; }",
        "public float offsetZ { get; set; }",
        "public TextAlignment alignment { get; set; }",
        "public TextAnchor anchor { get; set; }",
        "public float characterSize { get; set; }",
        "public float lineSpacing { get; set; }",
        "public float tabSize { get; set; }",
        "public bool richText { get; set; }",
        "void INTERNAL_get_color(out Color value)",
        "void INTERNAL_set_color(ref Color value)",
    ],
}
