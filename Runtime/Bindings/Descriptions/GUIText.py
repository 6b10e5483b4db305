# Screen-space text: the accessors read and write the component's fields as they are.
CLASS = {
    "registrar": "TextRendering",
    "module": True,
    "managed": "VeltoEngine.GUIText",
    "wraps": "TextRenderingPrivate::GUIText",
    "header": "Modules/TextRendering/GUIText.h",
    "order": 0,
    "calls": [
        # The text is a field of the element, not a member call; written by hand.
        "public string text { get; set; }",
        {"call": "public Material material { get; set; }", "set": "SetMaterial"},
        "void Internal_GetPixelOffset(out Vector2 output)",
        "void INTERNAL_CALL_Internal_SetPixelOffset(ref Vector2 p)",
        {"call": "public Font font { get; set; }", "get": "GetFont", "set": "SetFont"},
        "public TextAlignment alignment { get; set; }",
        "public TextAnchor anchor { get; set; }",
        "public float lineSpacing { get; set; }",
        "public float tabSize { get; set; }",
        "public int fontSize { get; set; }",
        "public FontStyle fontStyle { get; set; }",
        "public bool richText { get; set; }",
        "void INTERNAL_get_color(out Color value)",
        "void INTERNAL_set_color(ref Color value)",
    ],
}
