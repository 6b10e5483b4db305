# Hit tests and pixel snapping of UI rectangles; null or destroyed arguments are passed on as null.
CLASS = {
    "registrar": "RectTransformUtil",
    "module": True,
    "managed": "VeltoEngine.RectTransformUtility",
    "wraps": None,
    "header": "Modules/UI/RectTransformUtility.h",
    "order": 0,
    "includes": ["Modules/UI/RectTransformUtility.h"],
    "calls": [
        # Turns the script's Vector2 into the engine's vector and back.
        "static bool INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform rect, ref Vector2 screenPoint, Camera cam)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static void INTERNAL_CALL_PixelAdjustPoint(ref Vector2 point, Transform elementTransform, Canvas canvas, out Vector2 value)",
        {"call": "static void INTERNAL_CALL_PixelAdjustRect(RectTransform rectTransform, Canvas canvas, out Rect value)", "forward": "UI::PixelAdjustRect"},
    ],
}
