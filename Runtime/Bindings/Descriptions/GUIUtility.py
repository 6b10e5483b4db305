# Control ids, focus and the GUI's flags of the display whose events run.
CLASS = {
    "registrar": "GUIUtility",
    "module": True,
    "managed": "VeltoEngine.GUIUtility",
    "order": 0,
    "includes": ["Runtime/IMGUI/GUIState.h"],
    "calls": [
        {"call": "static float Internal_GetPixelsPerPoint()", "forward": "GetGUIState().m_PixelsPerPoint"},
        {"call": "public static int GetControlID(int hint, FocusType focus)", "forward": "GetGUIState().GetControlID"},
        {"call": "static int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect)", "forward": "GetGUIState().GetControlID"},
        # Takes the next id of the first display's lasting GUI state.
        "public static int GetPermanentControlID()",
        {"call": "static int Internal_GetHotControl()", "forward": "GetEternalGUIState().hotControl"},
        # Works on the GUI state of the current display.
        "static void Internal_SetHotControl(int value)",
        # Works on the GUI state of the current display.
        "public static int keyboardControl { get; set; }",
        # Reaches the GUI manager only while it exists, answering the neutral value otherwise.
        "static void SetDidGUIWindowsEatLastEvent(bool value)",
        # Returns the text as a new managed string.
        "public static string systemCopyBuffer { get; set; }",
        # Returns the skin's managed object, null for none.
        "static GUISkin Internal_GetDefaultSkin(int skinMode)",
        # Returns the skin's managed object, null for none.
        "static GUISkin Internal_GetBuiltinSkin(int skinMode)",
        {"call": "static int Internal_GetGUIDepth()", "forward": "GetGUIState().m_OnGUIDepth"},
        # Works on the GUI state of the current display.
        {"call": "static bool mouseUsed { get; set; }", "get": "GetGUIState().m_MouseUsed"},
        # Works on the GUI state of the current display.
        "public static bool hasModalWindow { get; }",
        # Reaches the input manager only while it exists, answering the neutral value otherwise.
        "internal static bool textFieldInput { get; set; }",
        # No undo on the player: does nothing.
        "static void UpdateUndoName()",
        # Nothing to unwind on the player: does nothing.
        "static void Internal_ExitGUI()",
    ],
}
