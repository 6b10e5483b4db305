# The mouse cursor: its image and hotspot, whether it shows, and how it is locked.
CLASS = {
    "registrar": "Cursor",
    "managed": "VeltoEngine.Cursor",
    "calls": [
        "static void INTERNAL_CALL_SetCursor(Texture2D texture, ref Vector2 hotspot, CursorMode cursorMode)",
        "public static bool visible { get; set; }",
        "public static CursorLockMode lockState { get; set; }",
    ],
}
