CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioChorusFilter",
    "wraps": "AudioChorusFilter",
    "header": "Runtime/Audio/AudioChorusFilter.h",
    "order": 9,
    "calls": [
        {"call": "public float dryMix { get; set; }", "get": "GetDryMix", "set": "SetDryMix"},
        {"call": "public float wetMix1 { get; set; }", "get": "GetWetMix1", "set": "SetWetMix1"},
        {"call": "public float wetMix2 { get; set; }", "get": "GetWetMix2", "set": "SetWetMix2"},
        {"call": "public float wetMix3 { get; set; }", "get": "GetWetMix3", "set": "SetWetMix3"},
        {"call": "public float delay { get; set; }", "get": "GetDelay", "set": "SetDelay"},
        {"call": "public float rate { get; set; }", "get": "GetRate", "set": "SetRate"},
        {"call": "public float depth { get; set; }", "get": "GetDepth", "set": "SetDepth"},
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public float feedback { get; set; }",
    ],
}
