# The wind zone component's settings; the terrain module defines the calls beside the component.
CLASS = {
    "registrar": "WindZone",
    "managed": "VeltoEngine.WindZone",
    "wraps": "WindZone",
    "header": "Modules/Terrain/WindZone.h",
    "calls": [
        "public WindZoneMode mode { get; set; }",
        "public float radius { get; set; }",
        "public float windMain { get; set; }",
        "public float windTurbulence { get; set; }",
        "public float windPulseMagnitude { get; set; }",
        "public float windPulseFrequency { get; set; }",
    ],
}
