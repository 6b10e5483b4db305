using System;

namespace VeltoEngine
{
    public sealed partial class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, int type);
        static LogCallback s_LogCallbackHandler;

        // The engine forwards its log to managed code only while a handler listens.
        public static event LogCallback logMessageReceived
        {
            add { s_LogCallbackHandler += value; SetLogCallbackDefined(true); }
            remove { s_LogCallbackHandler -= value; SetLogCallbackDefined(s_LogCallbackHandler != null); }
        }

        static void CallLogCallback(string logString, string stackTrace, int type, bool invokedOnMainThread)
        {
            LogCallback handler = s_LogCallbackHandler;
            if (handler != null)
                handler(logString, stackTrace, type);
        }
    }

    public enum RuntimePlatform { CorvaneTV = 28 }
    public enum SystemLanguage { English = 10, Unknown = 42 }
    public enum ApplicationInstallMode { Unknown = 0 }
    public enum ApplicationSandboxType { Unknown = 0 }
    public enum StackTraceLogType { None = 0, ScriptOnly = 1, Full = 2 }
    public enum ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 }
    public enum NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 }
    [Flags] public enum UserAuthorization { WebCam = 1, Microphone = 2 }
    public delegate void AdvertisingIdentifierCallback(string advertisingId, bool trackingEnabled, string errorMsg);

    // Calls the listeners of a script event through the engine.
    internal sealed partial class WeakListenerBindings { }

    public enum AudioSpeakerMode { Raw = 0, Mono = 1, Stereo = 2, Quad = 3, Surround = 4, Mode5point1 = 5, Mode7point1 = 6, Prologic = 7 }
    public struct AudioConfiguration
    {
        public AudioSpeakerMode speakerMode;
        public int dspBufferSize;
        public int sampleRate;
        public int numRealVoices;
        public int numVirtualVoices;
    }

    // The output's settings; a change of configuration (or of the output device) reaches the
    // listeners of OnAudioConfigurationChanged.
    public sealed partial class AudioSettings
    {
        public delegate void AudioConfigurationChangeHandler(bool deviceWasChanged);
        public static event AudioConfigurationChangeHandler OnAudioConfigurationChanged;

        public static AudioConfiguration GetConfiguration()
        {
            AudioConfiguration value;
            INTERNAL_CALL_GetConfiguration(out value);
            return value;
        }
        public static bool Reset(AudioConfiguration config) { return INTERNAL_CALL_Reset(ref config); }

        static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
        {
            AudioConfigurationChangeHandler handler = OnAudioConfigurationChanged;
            if (handler != null)
                handler(deviceWasChanged);
        }
    }
    public partial class Display
    {
        static void RecreateDisplayList(IntPtr[] nativeDisplay) { }
        static void FireDisplaysUpdated() { }
    }
    internal class SendMouseEvents
    {
        // Set when the GUI used or covered the mouse in the last event, so that the mouse events
        // of the scene's objects skip it.
        internal static bool s_MouseUsed;

        static void SetMouseMoved() { s_MouseUsed = true; }
        static void DoSendMouseEvents(int skipRTCameras) { }
    }

    // Runs once after the engine assembly is loaded.
    internal static class ClassLibraryInitializer
    {
        static void Init() { }
    }
}
