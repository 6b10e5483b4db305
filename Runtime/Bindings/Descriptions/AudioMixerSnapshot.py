CLASS = {
    "registrar": "AudioMixerSnapshot",
    "module": True,
    "managed": "VeltoEngine.Audio.AudioMixerSnapshot",
    "wraps": "AudioMixerSnapshot",
    "header": "Runtime/Audio/AudioMixerSnapshot.h",
    "order": 0,
    "calls": [
        {"call": "public AudioMixer audioMixer { get; }", "get": "GetAudioMixer"},
        # Reaches the snapshot's mixer, which may be gone.
        "public void TransitionTo(float timeToReach)",
    ],
}
