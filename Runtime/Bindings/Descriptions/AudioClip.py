# Clip properties, loading, sample data and the clips scripts make.
CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioClip",
    "wraps": "AudioClip",
    "header": "Runtime/Audio/AudioClip.h",
    "order": 1,
    "calls": [
        {"call": "public float length { get; }", "get": "GetLengthSec"},
        {"call": "public int samples { get; }", "get": "GetSampleCount"},
        {"call": "public int channels { get; }", "get": "GetChannelCount"},
        {"call": "public int frequency { get; }", "get": "GetFrequency"},
        {"call": "public bool isReadyToPlay { get; }", "get": "ReadyToPlay"},
        {"call": "public AudioClipLoadType loadType { get; }", "get": "GetLoadTypeValue"},
        {"call": "public bool LoadAudioData()", "forward": "LoadAudioData"},
        {"call": "public bool UnloadAudioData()", "forward": "UnloadAudioData"},
        {"call": "public bool preloadAudioData { get; }", "get": "GetPreloadAudioData"},
        {"call": "public bool loadInBackground { get; }", "get": "GetLoadInBackground"},
        # Maps the load state to the script's enumeration.
        "public AudioDataLoadState loadState { get; }",
        # Refuses a clip without read access and fills the script's sample array.
        "public bool GetData(float[] data, int offsetSamples)",
        # Refuses a bad value with a message.
        "public bool SetData(float[] data, int offsetSamples)",
        # Makes the native object and ties it to the wrapper.
        "static AudioClip Construct_Internal()",
        # Makes the clip's sound from the script's settings and callbacks.
        "void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool stream)",
    ],
}
