using System;
using VeltoEngine;

namespace TestScripts
{
    // System information and the profiler as scripts ask them; an exception comes back as
    // "Type|message".
    public static class SystemInfoCalls
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }
        static string Try(Func<object> call) { try { return call().ToString(); } catch (Exception e) { return Describe(e); } }

        public static string Formats()
        {
            return Try(() => SystemInfo.SupportsTextureFormat((TextureFormat)0)) + ";" + Try(() => SystemInfo.SupportsTextureFormat((TextureFormat)62)) + ";"
                + (Try(() => SystemInfo.SupportsTextureFormat(TextureFormat.Alpha8)).IndexOf('|') < 0) + ";"
                + (Try(() => SystemInfo.SupportsTextureFormat((TextureFormat)61)).IndexOf('|') < 0) + ";"
                + Try(() => SystemInfo.SupportsRenderTextureFormat(-1)) + ";" + Try(() => SystemInfo.SupportsRenderTextureFormat(22)) + ";"
                + (Try(() => SystemInfo.SupportsRenderTextureFormat(21)).IndexOf('|') < 0);
        }

        public static string Device()
        {
            return (int)SystemInfo.deviceType + " " + (SystemInfo.operatingSystem != null) + " " + (SystemInfo.processorCount > 0) + " "
                + (SystemInfo.graphicsDeviceName != null);
        }

        public static string Profiling()
        {
            Profiler.enabled = true;
            Profiler.logFile = "profile.log";
            Profiler.BeginSample("sample");
            Profiler.EndSample();
            return Profiler.supported + " " + Profiler.enabled + " " + (Profiler.logFile == null) + " " + Profiler.GetRuntimeMemorySize(null)
                + " " + (Profiler.GetTotalReservedMemory() >= Profiler.GetTotalAllocatedMemory());
        }
    }
}
