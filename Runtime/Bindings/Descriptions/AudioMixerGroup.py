CLASS = {
    "registrar": "AudioMixerGroup",
    "module": True,
    "managed": "VeltoEngine.Audio.AudioMixerGroup",
    "wraps": "AudioMixerGroup",
    "header": "Runtime/Audio/AudioMixerGroup.h",
    "order": 0,
    "calls": [
        {"call": "public AudioMixer audioMixer { get; }", "get": "GetAudioMixer"},
    ],
}
