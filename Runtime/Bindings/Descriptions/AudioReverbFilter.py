CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioReverbFilter",
    "wraps": "AudioReverbFilter",
    "header": "Runtime/Audio/AudioReverbFilter.h",
    "order": 10,
    "calls": [
        {"call": "public AudioReverbPreset reverbPreset { get; set; }",
         "get": "GetReverbPreset", "set": "SetReverbPreset"},
        # needs a fixed-argument forward
        "public float dryLevel { get; set; }",
        # needs a fixed-argument forward
        "public float room { get; set; }",
        # needs a fixed-argument forward
        "public float roomHF { get; set; }",
        # needs a fixed-argument forward
        "public float roomRolloff { get; set; }",
        # needs a fixed-argument forward
        "public float decayTime { get; set; }",
        # needs a fixed-argument forward
        "public float decayHFRatio { get; set; }",
        # needs a fixed-argument forward
        "public float reflectionsLevel { get; set; }",
        # needs a fixed-argument forward
        "public float reflectionsDelay { get; set; }",
        # needs a fixed-argument forward
        "public float reverbLevel { get; set; }",
        # needs a fixed-argument forward
        "public float reverbDelay { get; set; }",
        # needs a fixed-argument forward
        "public float diffusion { get; set; }",
        # needs a fixed-argument forward
        "public float density { get; set; }",
        # needs a fixed-argument forward
        "public float hfReference { get; set; }",
        # needs a fixed-argument forward
        "public float roomLF { get; set; }",
        # needs a fixed-argument forward
        "public float lfReference { get; set; }",
    ],
}
