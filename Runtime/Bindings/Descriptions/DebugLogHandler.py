CLASS = {
    "registrar": "VeltoEngineDebug",
    "managed": "VeltoEngine.DebugLogHandler",
    "order": 0,
    "calls": [
        "internal static void Internal_Log(LogType level, string msg, Object obj)",
        "internal static void Internal_LogException(Exception exception, Object obj)",
    ],
}
