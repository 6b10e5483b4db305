# The GUI's fixed settings.
CLASS = {
    "registrar": "GUISkin",
    "module": True,
    "managed": "VeltoEngine.GUISettings",
    "calls": [
        # Fixed on the player: answers kCursorFlashSpeed.
        "static float Internal_GetCursorFlashSpeed()",
    ],
}
