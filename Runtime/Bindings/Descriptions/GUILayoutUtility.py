# Window rects for the layout code of the display whose events run.
CLASS = {
    "registrar": "GUILayoutUtility",
    "module": True,
    "managed": "VeltoEngine.GUILayoutUtility",
    "calls": [
        # Works on the GUI state of the current display.
        "static void INTERNAL_CALL_Internal_GetWindowRect(int windowID, out Rect value)",
        # Works on the GUI state of the current display.
        "static void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r)",
        # Works on the GUI state of the current display.
        "static void INTERNAL_CALL_GetWindowsBounds(out Rect value)",
    ],
}
