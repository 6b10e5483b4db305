# The zone's distances, preset and room settings (each write checked against its range).
CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioReverbZone",
    "wraps": "AudioReverbZone",
    "header": "Runtime/Audio/AudioReverbZone.h",
    "order": 4,
    "calls": [
        {"call": "public float minDistance { get; set; }", "get": "GetMinDistance", "set": "SetMinDistance"},
        {"call": "public float maxDistance { get; set; }", "get": "GetMaxDistance", "set": "SetMaxDistance"},
        {"call": "public AudioReverbPreset reverbPreset { get; set; }",
         "get": "GetReverbPreset", "set": "SetReverbPreset"},
        # needs a fixed-argument forward
        "public int room { get; set; }",
        # needs a fixed-argument forward
        "public int roomHF { get; set; }",
        # needs a fixed-argument forward
        "public int roomLF { get; set; }",
        # needs a fixed-argument forward
        "public float decayTime { get; set; }",
        # needs a fixed-argument forward
        "public float decayHFRatio { get; set; }",
        # needs a fixed-argument forward
        "public int reflections { get; set; }",
        # needs a fixed-argument forward
        "public float reflectionsDelay { get; set; }",
        # needs a fixed-argument forward
        "public int reverb { get; set; }",
        # needs a fixed-argument forward
        "public float reverbDelay { get; set; }",
        # needs a fixed-argument forward
        "public float HFReference { get; set; }",
        # needs a fixed-argument forward
        "public float LFReference { get; set; }",
        # needs a fixed-argument forward
        "public float roomRolloffFactor { get; set; }",
        # needs a fixed-argument forward
        "public float diffusion { get; set; }",
        # needs a fixed-argument forward
        "public float density { get; set; }",
    ],
}
