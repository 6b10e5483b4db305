# The camera's GUI layer: the element under a screen position.
CLASS = {
    "registrar": "GUIElement",
    "managed": "VeltoEngine.GUILayer",
    "wraps": "GUILayer",
    "header": "Runtime/Camera/GUILayer.h",
    "order": 2,
    "calls": [
        # Takes the point's x and y and returns the element hit.
        "GUIElement INTERNAL_CALL_HitTest(ref Vector3 screenPosition)",
    ],
}
