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
        # Resolves the stored id to the object's wrapper.
        {"call": "public Material material { get; set; }", "set": "SetMaterial"},
        # Turns the script's Vector2 into the engine's vector and back.
        "void Internal_GetPixelOffset(out Vector2 output)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_Internal_SetPixelOffset(ref Vector2 p)",
        {"call": "public Font font { get; set; }", "get": "GetFont", "set": "SetFont"},
        {"call": "public TextAlignment alignment { get; set; }", "get": "m_Alignment", "set": "m_Alignment"},
        {"call": "public TextAnchor anchor { get; set; }", "get": "m_Anchor", "set": "m_Anchor"},
        {"call": "public float lineSpacing { get; set; }", "get": "m_LineSpacing", "set": "m_LineSpacing"},
        {"call": "public float tabSize { get; set; }", "get": "m_TabSize", "set": "m_TabSize"},
        {"call": "public int fontSize { get; set; }", "get": "m_FontSize", "set": "m_FontSize"},
        {"call": "public FontStyle fontStyle { get; set; }", "get": "m_FontStyle", "set": "m_FontStyle"},
        {"call": "public bool richText { get; set; }", "get": "m_RichText", "set": "m_RichText"},
        # Converts the colour between bytes and floats.
        "void INTERNAL_get_color(out Color value)",
        # Converts the colour between bytes and floats.
        "void INTERNAL_set_color(ref Color value)",
    ],
}
