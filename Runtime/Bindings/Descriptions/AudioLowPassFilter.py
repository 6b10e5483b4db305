CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioLowPassFilter",
    "wraps": "AudioLowPassFilter",
    "header": "Runtime/Audio/AudioLowPassFilter.h",
    "order": 5,
    "calls": [
        {"call": "public float cutoffFrequency { get; set; }",
         "get": "GetCutoffFrequency", "set": "SetCutoffFrequency"},
        # Get: converts the engine's records to or from their managed form; set: refuses an empty curve with a message.
        "public AnimationCurve customCutoffCurve { get; set; }",
        {"call": "public float lowpassResonanceQ { get; set; }",
         "get": "GetLowpassResonanceQ", "set": "SetLowpassResonanceQ"},
    ],
}
