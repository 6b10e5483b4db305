# The output's configuration and clock, as scripts read and change them.
CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioSettings",
    "header": "Runtime/Audio/AudioManager.h",
    "order": 0,
    "calls": [
        "public static AudioSpeakerMode driverCapabilities { get; }",
        "public static AudioSpeakerMode speakerMode { get; set; }",
        "public static double dspTime { get; }",
        "public static int outputSampleRate { get; set; }",
        "public static void GetDSPBufferSize(out int bufferLength, out int numBuffers)",
        "public static void SetDSPBufferSize(int bufferLength, int numBuffers)",
        "static void INTERNAL_CALL_GetConfiguration(out AudioConfiguration value)",
        "static bool INTERNAL_CALL_Reset(ref AudioConfiguration config)",
    ],
}
