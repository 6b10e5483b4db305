using System;

namespace VeltoEngine
{
    public enum LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 }

    public sealed partial class Time { }

    public sealed partial class Random
    {
        public static int Range(int min, int max) { return RandomRangeInt(min, max); }
        public static Vector3 insideUnitSphere { get { Vector3 value; INTERNAL_get_insideUnitSphere(out value); return value; } }
        public static Vector2 insideUnitCircle { get { Vector2 value; GetRandomUnitCircle(out value); return value; } }
        public static Vector3 onUnitSphere { get { Vector3 value; INTERNAL_get_onUnitSphere(out value); return value; } }
        public static Quaternion rotation { get { Quaternion value; INTERNAL_get_rotation(out value); return value; } }
        public static Quaternion rotationUniform
        {
            get { Quaternion value; INTERNAL_get_rotationUniform(out value); return value; }
        }
    }

    internal sealed partial class DebugLogHandler { }

    public sealed partial class Debug
    {
        static string Text(object message) { return message != null ? message.ToString() : "Null"; }
        public static void Log(object message) { DebugLogHandler.Internal_Log(LogType.Log, Text(message), null); }
        public static void Log(object message, Object context) { DebugLogHandler.Internal_Log(LogType.Log, Text(message), context); }
        public static void LogWarning(object message) { DebugLogHandler.Internal_Log(LogType.Warning, Text(message), null); }
        public static void LogWarning(object message, Object context) { DebugLogHandler.Internal_Log(LogType.Warning, Text(message), context); }
        public static void LogError(object message) { DebugLogHandler.Internal_Log(LogType.Error, Text(message), null); }
        public static void LogError(object message, Object context) { DebugLogHandler.Internal_Log(LogType.Error, Text(message), context); }
        public static void LogException(Exception exception) { DebugLogHandler.Internal_LogException(exception, null); }
        public static void LogException(Exception exception, Object context) { DebugLogHandler.Internal_LogException(exception, context); }
        public static void LogAssertion(object message) { DebugLogHandler.Internal_Log(LogType.Assert, Text(message), null); }
        public static void LogAssertion(object message, Object context) { DebugLogHandler.Internal_Log(LogType.Assert, Text(message), context); }

        public static void LogFormat(string format, params object[] args) { LogFormat(null, format, args); }
        public static void LogFormat(Object context, string format, params object[] args)
        {
            DebugLogHandler.Internal_Log(LogType.Log, string.Format(format, args), context);
        }
        public static void LogWarningFormat(string format, params object[] args) { LogWarningFormat(null, format, args); }
        public static void LogWarningFormat(Object context, string format, params object[] args)
        {
            DebugLogHandler.Internal_Log(LogType.Warning, string.Format(format, args), context);
        }
        public static void LogErrorFormat(string format, params object[] args) { LogErrorFormat(null, format, args); }
        public static void LogErrorFormat(Object context, string format, params object[] args)
        {
            DebugLogHandler.Internal_Log(LogType.Error, string.Format(format, args), context);
        }

        // A failed condition is logged as an assertion; the script goes on.
        public static void Assert(bool condition) { Assert(condition, "Assertion failed", null); }
        public static void Assert(bool condition, object message) { Assert(condition, message, null); }
        public static void Assert(bool condition, object message, Object context)
        {
            if (!condition)
                LogAssertion(message, context);
        }
        public static void AssertFormat(bool condition, string format, params object[] args)
        {
            if (!condition)
                LogAssertion(string.Format(format, args));
        }

        public static void DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, Color.white, 0f, true); }
        public static void DrawLine(Vector3 start, Vector3 end, Color color) { DrawLine(start, end, color, 0f, true); }
        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration) { DrawLine(start, end, color, duration, true); }
        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, duration, depthTest);
        }
        public static void DrawRay(Vector3 start, Vector3 dir) { DrawLine(start, start + dir, Color.white, 0f, true); }
        public static void DrawRay(Vector3 start, Vector3 dir, Color color) { DrawLine(start, start + dir, color, 0f, true); }
        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration) { DrawLine(start, start + dir, color, duration, true); }
        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest)
        {
            DrawLine(start, start + dir, color, duration, depthTest);
        }
    }

    public sealed partial class PlayerPrefs
    {
        public static void SetInt(string key, int value) { TrySetInt(key, value); }
        public static void SetFloat(string key, float value) { TrySetFloat(key, value); }
        public static void SetString(string key, string value) { TrySetSetString(key, value); }
    }
}
