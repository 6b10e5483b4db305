# Screen-space GUI components: their screen rectangle and whether a point lies in it.
CLASS = {
    "registrar": "GUIElement",
    "managed": "VeltoEngine.GUIElement",
    "wraps": "GUIElement",
    "header": "Runtime/Camera/GUIElement.h",
    "order": 0,
    "calls": [
        "bool INTERNAL_CALL_HitTest(ref Vector3 screenPosition, Camera camera)",
        "void INTERNAL_CALL_GetScreenRect(Camera camera, out Rect value)",
    ],
}
