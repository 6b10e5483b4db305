# The wind zone component's settings. The component comes with the terrain and tree wind; until
# then no wind zone exists, so every call finds no native object.
CLASS = {
    "registrar": "WindZone",
    "managed": "VeltoEngine.WindZone",
    "calls": [
        "public WindZoneMode mode { get; set; }",
        "public float radius { get; set; }",
        "public float windMain { get; set; }",
        "public float windTurbulence { get; set; }",
        "public float windPulseMagnitude { get; set; }",
        "public float windPulseFrequency { get; set; }",
    ],
}
