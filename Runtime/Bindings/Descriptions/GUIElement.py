# Screen-space GUI components: their screen rectangle and whether a point lies in it.
CLASS = {
    "registrar": "GUIElement",
    "managed": "VeltoEngine.GUIElement",
    "wraps": "GUIElement",
    "header": "Runtime/Camera/GUIElement.h",
    "order": 0,
    "calls": [
        # Tests against the camera's pixel rectangle or the window's.
        "bool INTERNAL_CALL_HitTest(ref Vector3 screenPosition, Camera camera)",
        # Measures against the camera's pixel rectangle or the window's.
        "void INTERNAL_CALL_GetScreenRect(Camera camera, out Rect value)",
    ],
}
