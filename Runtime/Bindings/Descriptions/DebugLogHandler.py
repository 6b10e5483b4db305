CLASS = {
    "registrar": "VeltoEngineDebug",
    "managed": "VeltoEngine.DebugLogHandler",
    "order": 0,
    "calls": [
        # Logs the script's message with its level and context object.
        "internal static void Internal_Log(LogType level, string msg, Object obj)",
        # Logs the exception with its context object.
        "internal static void Internal_LogException(Exception exception, Object obj)",
    ],
}
