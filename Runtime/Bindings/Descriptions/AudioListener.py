# The listener's volume and pause (the manager's) and the output's samples.
CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioListener",
    "wraps": "AudioListener",
    "header": "Runtime/Audio/AudioListener.h",
    "order": 2,
    "calls": [
        {"call": "public static float volume { get; set; }", "get": "GetAudioManager().GetVolume", "set": "GetAudioManager().SetVolume"},
        {"call": "public static bool pause { get; set; }", "get": "GetAudioManager().GetListenerPause", "set": "GetAudioManager().SetListenerPause"},
        {"call": "public AudioVelocityUpdateMode velocityUpdateMode { get; set; }",
         "get": "GetUpdateKind", "set": "SetUpdateKind"},
        # Reaches the audio system, with a message when it is disabled.
        "static void GetOutputDataHelper(float[] samples, int channel)",
        # Reaches the audio system, with a message when it is disabled.
        "static void GetSpectrumDataHelper(float[] samples, int channel, FFTWindow window)",
    ],
}
