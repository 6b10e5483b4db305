# The output's configuration and clock, as scripts read and change them.
CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioSettings",
    "header": "Runtime/Audio/AudioManager.h",
    "order": 0,
    "calls": [
        {"call": "public static AudioSpeakerMode driverCapabilities { get; }", "get": "GetAudioManager().GetDriverCapabilities"},
        # Reaches the audio system, with a message when it is disabled.
        {"call": "public static AudioSpeakerMode speakerMode { get; set; }", "get": "GetAudioManager().GetActiveSpeakerMode"},
        {"call": "public static double dspTime { get; }", "get": "GetAudioManager().GetDSPTime"},
        # Reaches the audio system, with a message when it is disabled.
        "public static int outputSampleRate { get; set; }",
        # Reaches the audio system, with a message when it is disabled.
        "public static void GetDSPBufferSize(out int bufferLength, out int numBuffers)",
        # Reaches the audio system, with a message when it is disabled.
        "public static void SetDSPBufferSize(int bufferLength, int numBuffers)",
        {"call": "static void INTERNAL_CALL_GetConfiguration(out AudioConfiguration value)", "forward": "GetAudioManager().GetConfiguration"},
        {"call": "static bool INTERNAL_CALL_Reset(ref AudioConfiguration config)", "forward": "GetAudioManager().SetConfiguration"},
    ],
}
