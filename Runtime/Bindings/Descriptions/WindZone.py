# The wind zone component's settings; the terrain module defines the calls beside the component.
CLASS = {
    "registrar": "WindZone",
    "managed": "VeltoEngine.WindZone",
    "wraps": "WindZone",
    "header": "Modules/Terrain/WindZone.h",
    "calls": [
        {"call": "public WindZoneMode mode { get; set; }", "get": "GetMode", "set": "SetMode"},
        {"call": "public float radius { get; set; }", "get": "GetRadius", "set": "SetRadius"},
        {"call": "public float windMain { get; set; }", "get": "GetWindMain", "set": "SetWindMain"},
        {"call": "public float windTurbulence { get; set; }", "get": "GetWindTurbulence", "set": "SetWindTurbulence"},
        {"call": "public float windPulseMagnitude { get; set; }", "get": "GetWindPulseMagnitude", "set": "SetWindPulseMagnitude"},
        {"call": "public float windPulseFrequency { get; set; }", "get": "GetWindPulseFrequency", "set": "SetWindPulseFrequency"},
    ],
}
