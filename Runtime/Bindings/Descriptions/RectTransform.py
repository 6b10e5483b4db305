# The layout rectangle of a user-interface transform: anchors, anchored position, size and pivot.
CLASS = {
    "registrar": "RectTransform",
    "managed": "VeltoEngine.RectTransform",
    "wraps": "UI::RectTransform",
    "header": "Runtime/Objects/SceneGraph/RectTransform.h",
    "calls": [
        {"call": "void INTERNAL_get_rect(out Rect value)", "forward": "GetRect"},
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_get_anchorMin(out Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_set_anchorMin(ref Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_get_anchorMax(out Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_set_anchorMax(ref Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_get_anchoredPosition(out Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_set_anchoredPosition(ref Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_get_sizeDelta(out Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_set_sizeDelta(ref Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_get_pivot(out Vector2 value)",
        # Converts between the script's Vector2 and the engine's.
        "void INTERNAL_set_pivot(ref Vector2 value)",
        # Layout components drive properties from managed code; the player keeps no record of them, so
        # the engine's answers are none.
        {"call": "internal Object drivenByObject { get; set; }", "get": "GetDrivenByObject", "set": "SetDrivenByObject"},
        {"call": "internal DrivenTransformProperties drivenProperties { get; set; }", "get": "GetDrivenProperties", "set": "SetDrivenProperties"},
    ],
}
