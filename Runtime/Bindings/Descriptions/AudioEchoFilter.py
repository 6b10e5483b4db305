CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioEchoFilter",
    "wraps": "AudioEchoFilter",
    "header": "Runtime/Audio/AudioEchoFilter.h",
    "order": 8,
    "calls": [
        # Clamps the delay to whole milliseconds in the integer range.
        {"call": "public float delay { get; set; }", "get": "GetDelay"},
        {"call": "public float decayRatio { get; set; }", "get": "GetDecayRatio", "set": "SetDecayRatio"},
        {"call": "public float dryMix { get; set; }", "get": "GetDryMix", "set": "SetDryMix"},
        {"call": "public float wetMix { get; set; }", "get": "GetWetMix", "set": "SetWetMix"},
    ],
}
