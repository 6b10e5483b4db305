CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioDistortionFilter",
    "wraps": "AudioDistortionFilter",
    "header": "Runtime/Audio/AudioDistortionFilter.h",
    "order": 7,
    "calls": [
        {"call": "public float distortionLevel { get; set; }",
         "get": "GetDistortionLevel", "set": "SetDistortionLevel"},
    ],
}
