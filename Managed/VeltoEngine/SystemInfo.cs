using System;

namespace VeltoEngine
{
    public enum DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 }
    public enum NPOTSupport { None = 0, Restricted = 1, Full = 2 }

    public sealed partial class SystemInfo { }

    // No profiler runs in this player; samples do nothing.
    public sealed partial class Profiler
    {
        public static void BeginSample(string name) { BeginSampleOnly(name); }
    }

    public partial class ScriptableObject
    {
        // A script asset made with new still gets its engine object (with a warning naming
        // CreateInstance); one the engine made is already bound and left alone.
        public ScriptableObject() { Internal_CreateScriptableObject(this); }

        public void SetDirty() { INTERNAL_CALL_SetDirty(this); }
        public static ScriptableObject CreateInstance(Type type) { return CreateInstanceFromType(type); }
        public static T CreateInstance<T>() where T : ScriptableObject { return (T)CreateInstance(typeof(T)); }
    }
}

namespace VeltoEngine
{
    public enum CursorMode { Auto = 0, ForceSoftware = 1 }
    public enum CursorLockMode { None = 0, Locked = 1, Confined = 2 }

    // The cursor is drawn by the player on top of every frame.
    public sealed partial class Cursor
    {
        public static void SetCursor(Texture2D texture, Vector2 hotspot, CursorMode cursorMode)
        {
            INTERNAL_CALL_SetCursor(texture, ref hotspot, cursorMode);
        }
    }
}
