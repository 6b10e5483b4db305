CLASS = {
    "registrar": "VeltoEngineDebug",
    "managed": "VeltoEngine.Debug",
    "order": 1,
    "includes": ["Runtime/Player/BuildSettings.h"],
    "calls": [
        # No debug lines on the player: does nothing.
        "static void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration, bool depthTest)",
        # No debugger pause on the player: does nothing.
        "public static void Break()",
        # No debugger pause on the player: does nothing.
        "public static void DebugBreak()",
        # Reaches the GUI only while it exists.
        "public static void ClearDeveloperConsole()",
        # Reaches the GUI only while it exists, reading false otherwise.
        "public static bool developerConsoleVisible { get; set; }",
        {"call": "public static bool isDebugBuild { get; }", "get": "GetBuildSettings().isDebugBuild"},
        # Logs that the player does not support it.
        "internal static void OpenConsoleFile()",
    ],
}
