# Exposed parameters, snapshots, group look-ups and the mixer's output.
CLASS = {
    "registrar": "AudioMixer",
    "module": True,
    "managed": "VeltoEngine.Audio.AudioMixer",
    "wraps": "AudioMixer",
    "header": "Runtime/Audio/AudioMixer.h",
    "order": 0,
    "calls": [
        # Stores the object by id, loaded or not.
        {"call": "public AudioMixerGroup outputAudioMixerGroup { get; set; }", "get": "GetOutputAudioMixerGroup"},
        # Converts a managed array or list.
        "public AudioMixerGroup[] FindMatchingGroups(string subPath)",
        {"call": "public AudioMixerSnapshot FindSnapshot(string name)", "forward": "FindSnapshotFromName"},
        # Checks every snapshot before it counts the weights, naming a foreign or missing one.
        "public void TransitionToSnapshots(AudioMixerSnapshot[] snapshots, float[] weights, float timeToReach)",
        {"call": "public bool SetFloat(string name, float value)", "forward": "SetFloat"},
        {"call": "public bool ClearFloat(string name)", "forward": "ClearFloat"},
        # Both a result and an out value come back, which a forward cannot give; written by hand.
        "public bool GetFloat(string name, out float value)",
    ],
}
