# The GUI clip stack of the display whose events run, and its matrix.
CLASS = {
    "registrar": "GUIUtility",
    "module": True,
    "managed": "VeltoEngine.GUIClip",
    "order": 1,
    "calls": [
        "static void INTERNAL_CALL_Push(ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset, bool resetOffset)",
        "public static void Pop()",
        "static void INTERNAL_CALL_GetTopRect(out Rect value)",
        "static void INTERNAL_get_topmostRect(out Rect value)",
        "static void INTERNAL_get_visibleRect(out Rect value)",
        "public static bool enabled { get; }",
        "static void INTERNAL_CALL_Clip_Vector2(ref Vector2 absolutePos, out Vector2 value)",
        "static void INTERNAL_CALL_Unclip_Vector2(ref Vector2 pos, out Vector2 value)",
        "static void INTERNAL_CALL_Internal_Clip_Rect(ref Rect absoluteRect, out Rect value)",
        "static void INTERNAL_CALL_Unclip_Rect(ref Rect rect, out Rect value)",
        "public static void Reapply()",
        "static void INTERNAL_CALL_GetMatrix(out Matrix4x4 value)",
        "static void INTERNAL_CALL_SetMatrix(ref Matrix4x4 m)",
        "static void Internal_GetAbsoluteMousePosition(out Vector2 value)",
    ],
}
