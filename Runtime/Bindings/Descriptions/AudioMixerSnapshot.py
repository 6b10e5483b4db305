CLASS = {
    "registrar": "AudioMixerSnapshot",
    "module": True,
    "managed": "VeltoEngine.Audio.AudioMixerSnapshot",
    "wraps": "AudioMixerSnapshot",
    "header": "Runtime/Audio/AudioMixerSnapshot.h",
    "order": 0,
    "calls": [
        "public AudioMixer audioMixer { get; }",
        "public void TransitionTo(float timeToReach)",
    ],
}
