# The mouse cursor: its image and hotspot, whether it shows, and how it is locked.
CLASS = {
    "registrar": "Cursor",
    "managed": "VeltoEngine.Cursor",
    "includes": ["Runtime/Player/ScreenManager.h"],
    "calls": [
        # Converts the hotspot and the mode to the cursor's own.
        "static void INTERNAL_CALL_SetCursor(Texture2D texture, ref Vector2 hotspot, CursorMode cursorMode)",
        {"call": "public static bool visible { get; set; }", "get": "GetScreenManager().GetShowCursor", "set": "GetScreenManager().SetShowCursor"},
        {"call": "public static CursorLockMode lockState { get; set; }", "get": "GetScreenManager().GetLockCursor", "set": "GetScreenManager().SetLockCursor"},
    ],
}
