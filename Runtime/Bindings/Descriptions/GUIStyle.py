# How a GUI control looks: the first field owns (or points at) the native style.
CLASS = {
    "registrar": "GUIStyle",
    "module": True,
    "managed": "VeltoEngine.GUIStyle",
    "intptr": "GUIStyle",
    "header": "Runtime/Mono/MirroredNativeClasses.h",
    "order": 1,
    "calls": [
        # Makes the native style the managed one owns.
        "void Init()",
        # Copies the other style into a native one the managed one owns.
        "void InitCopy(GUIStyle other)",
        # Frees the native style the managed one owns.
        "void Cleanup()",
        # The name is a field of the style, not a member call; written by hand.
        "public string name { get; set; }",
        {"call": "IntPtr GetStyleStatePtr(int idx)", "forward": "GetState"},
        # Copies the script's state into the style's slot.
        "void AssignStyleState(int idx, IntPtr srcStyleState)",
        {"call": "IntPtr GetRectOffsetPtr(int idx)", "forward": "GetRectOffset"},
        # Copies the script's offsets into the style's slot.
        "void AssignRectOffset(int idx, IntPtr srcRectOffset)",
        {"call": "public ImagePosition imagePosition { get; set; }", "get": "m_ImagePosition", "set": "m_ImagePosition"},
        {"call": "public TextAnchor alignment { get; set; }", "get": "m_Alignment", "set": "m_Alignment"},
        {"call": "public bool wordWrap { get; set; }", "get": "m_WordWrap", "set": "m_WordWrap"},
        {"call": "public TextClipping clipping { get; set; }", "get": "m_TextClipping", "set": "m_TextClipping"},
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_get_contentOffset(out Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_set_contentOffset(ref Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_get_Internal_clipOffset(out Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_set_Internal_clipOffset(ref Vector2 value)",
        {"call": "public float fixedWidth { get; set; }", "get": "m_FixedWidth", "set": "m_FixedWidth"},
        {"call": "public float fixedHeight { get; set; }", "get": "m_FixedHeight", "set": "m_FixedHeight"},
        {"call": "public bool stretchWidth { get; set; }", "get": "m_StretchWidth", "set": "m_StretchWidth"},
        {"call": "public bool stretchHeight { get; set; }", "get": "m_StretchHeight", "set": "m_StretchHeight"},
        {"call": "public int fontSize { get; set; }", "get": "m_FontSize", "set": "m_FontSize"},
        {"call": "public FontStyle fontStyle { get; set; }", "get": "m_FontStyle", "set": "m_FontStyle"},
        {"call": "public bool richText { get; set; }", "get": "m_RichText", "set": "m_RichText"},
        # Stores the font by its instance id.
        "void SetFontInternal(Font value)",
        # Resolves the font by its instance id for its managed object.
        "Font GetFontInternal()",
        # The same read, made from the loading thread.
        "Font GetFontInternalDuringLoadingThread()",
        # Reaches the native style the pointer names.
        "static float Internal_GetLineHeight(IntPtr target)",
        # Unpacks the script's argument record and draws.
        "void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments)",
        # Reaches the native style the pointer names and converts the script's GUI content.
        "static void INTERNAL_CALL_Internal_Draw2(IntPtr style, ref Rect position, GUIContent content, int controlID, bool on)",
        # Reaches the native style the pointer names and converts the script's GUI content.
        "static void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr style, ref Rect position, GUIContent content, int controlID, bool on)",
        # Unpacks the script's argument record and draws.
        "void Internal_DrawWithTextSelection(GUIContent content, ref Internal_DrawWithTextSelectionArguments arguments)",
        # Reaches the native style the pointer names and converts the script's GUI content.
        "static void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos, ref Color cursorColor)",
        # Reaches the GUI manager only while it exists, answering the neutral value otherwise.
        "static float Internal_GetCursorFlashOffset()",
        {"call": "internal static void SetDefaultFont(Font font)", "forward": "GUIStyle::SetDefaultFont"},
        # Reaches the native style the pointer names.
        "static void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, GUIContent content, int cursorStringIndex, out Vector2 value)",
        # Reaches the native style the pointer names.
        "static int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, GUIContent content, ref Vector2 cursorPixelPosition)",
        # Reaches the native style the pointer names.
        "static int Internal_GetNumCharactersThatFitWithinWidth(IntPtr target, string text, float width)",
        # Reaches the native style the pointer names and converts the script's GUI content.
        "static void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 ret)",
        # Reaches the native style the pointer names.
        "static void INTERNAL_CALL_Internal_CalcSizeWithConstraints(IntPtr target, GUIContent content, ref Vector2 maxSize, out Vector2 ret)",
        # Reaches the native style the pointer names and converts the script's GUI content.
        "static float Internal_CalcHeight(IntPtr target, GUIContent content, float width)",
        # Reaches the native style the pointer names and converts the script's GUI content.
        "static void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth, out float maxWidth)",
    ],
}
