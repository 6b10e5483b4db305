# The scripts' text generator: lays a string out in a rectangle; its first field owns the native
# generator.
CLASS = {
    "registrar": "TextRendering",
    "module": True,
    "managed": "VeltoEngine.TextGenerator",
    "intptr": "TextRenderingPrivate::ScriptingTextGenerator",
    "header": "Modules/TextRendering/ScriptingTextGenerator.h",
    "order": 3,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "void Init()",
        # Frees the native object and clears the wrapper's pointer.
        "void Dispose_cpp()",
        # Converts the colour between bytes and floats.
        "bool INTERNAL_CALL_Populate_Internal_cpp(string str, Font font, ref Color color, int fontSize, "
        "float scaleFactor, float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit, "
        "int resizeTextMinSize, int resizeTextMaxSize, VerticalWrapMode verticalOverFlow, "
        "HorizontalWrapMode horizontalOverflow, bool updateBounds, TextAnchor anchor, float extentsX, "
        "float extentsY, float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry)",
        # Builds the rectangle of the laid out extents.
        "void INTERNAL_get_rectExtents(out Rect value)",
        # Converts a managed array or list.
        "public int vertexCount { get; }",
        # Converts a managed array or list.
        "void GetVerticesInternal(object vertices)",
        # Converts a managed array or list.
        "public UIVertex[] GetVerticesArray()",
        # Converts a managed array or list.
        "public int characterCount { get; }",
        # Converts a managed array or list.
        "void GetCharactersInternal(object characters)",
        # Converts a managed array or list.
        "public UICharInfo[] GetCharactersArray()",
        # Converts a managed array or list.
        "public int lineCount { get; }",
        # Converts a managed array or list.
        "void GetLinesInternal(object lines)",
        # Converts a managed array or list.
        "public UILineInfo[] GetLinesArray()",
        {"call": "public int fontSizeUsedForBestFit { get; }", "get": "m_FontSizeUsedForBestFit"},
    ],
}
