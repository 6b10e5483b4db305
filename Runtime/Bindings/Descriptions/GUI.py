# The GUI's colours and flags, the native controls and the windows of the display whose events run.
CLASS = {
    "registrar": "GUI",
    "module": True,
    "managed": "VeltoEngine.GUI",
    "includes": ["Runtime/IMGUI/GUIResources.h"],
    "calls": [
        # Works on the GUI state of the current display.
        "static void INTERNAL_get_color(out Color value)",
        # Works on the GUI state of the current display.
        "static void INTERNAL_set_color(ref Color value)",
        # Works on the GUI state of the current display.
        "static void INTERNAL_get_backgroundColor(out Color value)",
        # Works on the GUI state of the current display.
        "static void INTERNAL_set_backgroundColor(ref Color value)",
        # Works on the GUI state of the current display.
        "static void INTERNAL_get_contentColor(out Color value)",
        # Works on the GUI state of the current display.
        "static void INTERNAL_set_contentColor(ref Color value)",
        # Works on the GUI state of the current display.
        "public static bool changed { get; set; }",
        # Works on the GUI state of the current display.
        "public static bool enabled { get; set; }",
        # Works on the GUI state of the current display.
        "public static int depth { get; set; }",
        # Works on the GUI state of the current display.
        "static string Internal_GetTooltip()",
        # Stores the text as both the mouse and the keyboard tooltip.
        "static void Internal_SetTooltip(string value)",
        # Works on the GUI state of the current display.
        "static string Internal_GetMouseTooltip()",
        # Converts the script's GUI content and draws the label.
        "static void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style)",
        # Converts the script's GUI content to the native one.
        "static bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style)",
        # Converts the script's GUI content and runs the toggle.
        "static bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style)",
        {"call": "static void InitializeGUIClipTexture()", "forward": "InitializeGUIClipTexture"},
        # Returns the GUI material's managed object.
        "static Material blendMaterial { get; }",
        # Returns the GUI material's managed object.
        "static Material blitMaterial { get; }",
        # Works on the GUI state of the current display.
        "public static void SetNextControlName(string name)",
        # Works on the GUI state of the current display.
        "public static string GetNameOfFocusedControl()",
        # Works on the GUI state of the current display.
        "public static void FocusControl(string name)",
        # Fixed on the player: answers true.
        "static bool usePageScrollbars { get; }",
        # No editor windows on the player: does nothing.
        "static void InternalRepaintEditorWindow()",
        # Runs the window with the script's function.
        "static void INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, GUI.WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin, bool forceRectOnLayout, out Rect value)",
        # Runs the modal window with the script's function.
        "static void INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, GUI.WindowFunction func, GUIContent content, GUIStyle style, GUISkin skin, out Rect value)",
        # Works on the GUI state of the current display.
        "static void INTERNAL_CALL_DragWindow(ref Rect position)",
        # Works on the GUI state of the current display.
        "public static void BringWindowToFront(int windowID)",
        # Works on the GUI state of the current display.
        "public static void BringWindowToBack(int windowID)",
        # Works on the GUI state of the current display.
        "public static void FocusWindow(int windowID)",
        # Works on the GUI state of the current display.
        "public static void UnfocusWindow()",
        # Works on the GUI state of the current display.
        "static void Internal_BeginWindows()",
        # Works on the GUI state of the current display.
        "static void Internal_EndWindows()",
    ],
}
