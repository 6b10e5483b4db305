CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioHighPassFilter",
    "wraps": "AudioHighPassFilter",
    "header": "Runtime/Audio/AudioHighPassFilter.h",
    "order": 6,
    "calls": [
        {"call": "public float cutoffFrequency { get; set; }",
         "get": "GetCutoffFrequency", "set": "SetCutoffFrequency"},
        {"call": "public float highpassResonanceQ { get; set; }",
         "get": "GetHighpassResonanceQ", "set": "SetHighpassResonanceQ"},
    ],
}
