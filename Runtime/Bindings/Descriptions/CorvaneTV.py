CLASS = {
    "registrar": "CorvaneTV",
    "managed": "VeltoEngine.CorvaneTV",
    "order": 0,
    "includes": ["Platform/TV/Input/ZRKInput.h", "Runtime/Player/SystemInfo.h"],
    "calls": [
        {"call": "public static int GetTouchPadMode()", "forward": "ZRKInput::GetTouchPadMode"},
        {"call": "public static bool SetTouchPadMode(int mode)", "forward": "ZRKInput::SetTouchPadMode"},
        {"call": "public static int gestureMode { get; set; }", "get": "ZRKInput::GetGestureMode", "set": "ZRKInput::SetGestureMode"},
        {"call": "public static bool airMouseConnected { get; }", "get": "ZRKInput::GetAirMouseConnected"},
        {"call": "public static bool gestureWorking { get; }", "get": "ZRKInput::GetGestureWorking"},
        {"call": "public static int gamePadMode { get; set; }", "get": "ZRKInput::GetGamePadMode", "set": "ZRKInput::SetGamePadMode"},
        {"call": "public static void SetSystemLanguage(SystemLanguage language)", "forward": "ZRKSystemInfo::SetSystemLanguage"},
    ],
}
