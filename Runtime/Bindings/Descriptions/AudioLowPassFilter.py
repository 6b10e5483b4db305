CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioLowPassFilter",
    "wraps": "AudioLowPassFilter",
    "header": "Runtime/Audio/AudioLowPassFilter.h",
    "order": 5,
    "calls": [
        "public float cutoffFrequency { get; set; }",
        "public AnimationCurve customCutoffCurve { get; set; }",
        "public float lowpassResonanceQ { get; set; }",
    ],
}
