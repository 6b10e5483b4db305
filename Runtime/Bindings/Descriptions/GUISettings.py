# The GUI's fixed settings.
CLASS = {
    "registrar": "GUISkin",
    "module": True,
    "managed": "VeltoEngine.GUISettings",
    "calls": [
        "static float Internal_GetCursorFlashSpeed()",
    ],
}
