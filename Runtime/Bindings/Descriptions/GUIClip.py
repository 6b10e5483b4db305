# The GUI clip stack of the display whose events run, and its matrix.
CLASS = {
    "registrar": "GUIUtility",
    "module": True,
    "managed": "VeltoEngine.GUIClip",
    "order": 1,
    "calls": [
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_CALL_Push(ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset, bool resetOffset)",
        # Works on the GUI clip stack of the current display.
        "public static void Pop()",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_CALL_GetTopRect(out Rect value)",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_get_topmostRect(out Rect value)",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_get_visibleRect(out Rect value)",
        # Works on the GUI clip stack of the current display.
        "public static bool enabled { get; }",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_CALL_Clip_Vector2(ref Vector2 absolutePos, out Vector2 value)",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_CALL_Unclip_Vector2(ref Vector2 pos, out Vector2 value)",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_CALL_Internal_Clip_Rect(ref Rect absoluteRect, out Rect value)",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_CALL_Unclip_Rect(ref Rect rect, out Rect value)",
        # Works on the GUI clip stack of the current display.
        "public static void Reapply()",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_CALL_GetMatrix(out Matrix4x4 value)",
        # Works on the GUI clip stack of the current display.
        "static void INTERNAL_CALL_SetMatrix(ref Matrix4x4 m)",
        # Works on the GUI clip stack of the current display.
        "static void Internal_GetAbsoluteMousePosition(out Vector2 value)",
    ],
}
