CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioChorusFilter",
    "wraps": "AudioChorusFilter",
    "header": "Runtime/Audio/AudioChorusFilter.h",
    "order": 9,
    "calls": [
        "public float dryMix { get; set; }",
        "public float wetMix1 { get; set; }",
        "public float wetMix2 { get; set; }",
        "public float wetMix3 { get; set; }",
        "public float delay { get; set; }",
        "public float rate { get; set; }",
        "public float depth { get; set; }",
        "public float feedback { get; set; }",
    ],
}
