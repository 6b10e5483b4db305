CLASS = {
    "registrar": "VeltoEngineInput",
    "managed": "VeltoEngine.Compass",
    "order": 2,
    "calls": [
        # An instance call of a class with no engine object: answers from the location service's last heading.
        "public float magneticHeading { get; }",
        # An instance call of a class with no engine object: answers from the location service's last heading.
        "public float trueHeading { get; }",
        # An instance call of a class with no engine object: answers from the location service's last heading.
        "public float headingAccuracy { get; }",
        # An instance call of a class with no engine object: answers from the location service's last heading.
        "void INTERNAL_get_rawVector(out Vector3 value)",
        # An instance call of a class with no engine object: answers from the location service's last heading.
        "public double timestamp { get; }",
        # An instance call of a class with no engine object: answers from the location service's last heading.
        "public bool enabled { get; set; }",
    ],
}
