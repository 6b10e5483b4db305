# Window rects for the layout code of the display whose events run.
CLASS = {
    "registrar": "GUILayoutUtility",
    "module": True,
    "managed": "VeltoEngine.GUILayoutUtility",
    "calls": [
        "static void INTERNAL_CALL_Internal_GetWindowRect(int windowID, out Rect value)",
        "static void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r)",
        "static void INTERNAL_CALL_GetWindowsBounds(out Rect value)",
    ],
}
