# Exposed parameters, snapshots, group look-ups and the mixer's output.
CLASS = {
    "registrar": "AudioMixer",
    "module": True,
    "managed": "VeltoEngine.Audio.AudioMixer",
    "wraps": "AudioMixer",
    "header": "Runtime/Audio/AudioMixer.h",
    "order": 0,
    "calls": [
        {"call": "public AudioMixerGroup outputAudioMixerGroup { get; set; }", "get": "GetOutputAudioMixerGroup"},
        "public AudioMixerGroup[] FindMatchingGroups(string subPath)",
        "public AudioMixerSnapshot FindSnapshot(string name)",
        "public void TransitionToSnapshots(AudioMixerSnapshot[] snapshots, float[] weights, float timeToReach)",
        "public bool SetFloat(string name, float value)",
        "public bool ClearFloat(string name)",
        "public bool GetFloat(string name, out float value)",
    ],
}
