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
        "void Init()",
        "void Dispose_cpp()",
        "bool INTERNAL_CALL_Populate_Internal_cpp(string str, Font font, ref Color color, int fontSize, "
        "float scaleFactor, float lineSpacing, FontStyle style, bool richText, bool resizeTextForBestFit, "
        "int resizeTextMinSize, int resizeTextMaxSize, VerticalWrapMode verticalOverFlow, "
        "HorizontalWrapMode horizontalOverflow, bool updateBounds, TextAnchor anchor, float extentsX, "
        "float extentsY, float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry)",
        "void INTERNAL_get_rectExtents(out Rect value)",
        "public int vertexCount { get; }",
        "void GetVerticesInternal(object vertices)",
        "public UIVertex[] GetVerticesArray()",
        "public int characterCount { get; }",
        "void GetCharactersInternal(object characters)",
        "public UICharInfo[] GetCharactersArray()",
        "public int lineCount { get; }",
        "void GetLinesInternal(object lines)",
        "public UILineInfo[] GetLinesArray()",
        "public int fontSizeUsedForBestFit { get; }",
    ],
}
