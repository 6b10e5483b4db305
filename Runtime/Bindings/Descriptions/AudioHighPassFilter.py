CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioHighPassFilter",
    "wraps": "AudioHighPassFilter",
    "header": "Runtime/Audio/AudioHighPassFilter.h",
    "order": 6,
    "calls": [
        "public float cutoffFrequency { get; set; }",
        "public float highpassResonanceQ { get; set; }",
    ],
}
