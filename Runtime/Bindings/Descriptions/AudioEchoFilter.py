CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioEchoFilter",
    "wraps": "AudioEchoFilter",
    "header": "Runtime/Audio/AudioEchoFilter.h",
    "order": 8,
    "calls": [
        "public float delay { get; set; }",
        "public float decayRatio { get; set; }",
        "public float dryMix { get; set; }",
        "public float wetMix { get; set; }",
    ],
}
