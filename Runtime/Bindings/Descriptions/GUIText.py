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
        # needs a field forward
        "public TextAlignment alignment { get; set; }",
        # needs a field forward
        "public TextAnchor anchor { get; set; }",
        # needs a field forward
        "public float lineSpacing { get; set; }",
        # needs a field forward
        "public float tabSize { get; set; }",
        # needs a field forward
        "public int fontSize { get; set; }",
        # needs a field forward
        "public FontStyle fontStyle { get; set; }",
        # needs a field forward
        "public bool richText { get; set; }",
        # Converts the colour between bytes and floats.
        "void INTERNAL_get_color(out Color value)",
        # Converts the colour between bytes and floats.
        "void INTERNAL_set_color(ref Color value)",
    ],
}
