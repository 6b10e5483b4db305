# World-space text: every setter regenerates the mesh only when the value changes.
CLASS = {
    "registrar": "TextRendering",
    "module": True,
    "managed": "VeltoEngine.TextMesh",
    "wraps": "TextRenderingPrivate::TextMesh",
    "header": "Modules/TextRendering/TextMesh.h",
    "order": 1,
    "calls": [
        {"call": "public string text { get; set; }", "get": "GetText", "set": "SetText"},
        {"call": "public Font font { get; set; }", "get": "GetFont", "set": "SetFont"},
        {"call": "public int fontSize { get; set; }", "get": "GetFontSize", "set": "SetFontSize"},
        {"call": "public FontStyle fontStyle { get; set; }", "get": "GetFontStyle", "set": "SetFontStyle"},
        {"call": "public float offsetZ { get; set; }", "get": "GetOffsetZ", "set": "SetOffsetZ"},
        {"call": "public TextAlignment alignment { get; set; }", "get": "GetAlignment", "set": "SetAlignment"},
        {"call": "public TextAnchor anchor { get; set; }", "get": "GetAnchor", "set": "SetAnchor"},
        {"call": "public float characterSize { get; set; }", "get": "GetCharacterSize", "set": "SetCharacterSize"},
        {"call": "public float lineSpacing { get; set; }", "get": "GetLineSpacing", "set": "SetLineSpacing"},
        {"call": "public float tabSize { get; set; }", "get": "GetTabSize", "set": "SetTabSize"},
        {"call": "public bool richText { get; set; }", "get": "GetRichText", "set": "SetRichText"},
        # Converts the colour between bytes and floats.
        "void INTERNAL_get_color(out Color value)",
        # Converts the colour between bytes and floats.
        "void INTERNAL_set_color(ref Color value)",
    ],
}
