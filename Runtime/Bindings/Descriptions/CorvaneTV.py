CLASS = {
    "registrar": "CorvaneTV",
    "managed": "VeltoEngine.CorvaneTV",
    "order": 0,
    "calls": [
        "public static int GetTouchPadMode()",
        "public static bool SetTouchPadMode(int mode)",
        "public static int gestureMode { get; set; }",
        "public static bool airMouseConnected { get; }",
        "public static bool gestureWorking { get; }",
        "public static int gamePadMode { get; set; }",
        "public static void SetSystemLanguage(SystemLanguage language)",
    ],
}
