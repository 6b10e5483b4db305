CLASS = {
    "registrar": "VeltoEngineInput",
    "managed": "VeltoEngine.Compass",
    "order": 2,
    "calls": [
        "public float magneticHeading { get; }",
        "public float trueHeading { get; }",
        "public float headingAccuracy { get; }",
        "void INTERNAL_get_rawVector(out Vector3 value)",
        "public double timestamp { get; }",
        "public bool enabled { get; set; }",
    ],
}
