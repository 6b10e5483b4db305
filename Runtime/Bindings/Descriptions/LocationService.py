CLASS = {
    "registrar": "VeltoEngineInput",
    "managed": "VeltoEngine.LocationService",
    "order": 1,
    "calls": [
        # An instance call of a class with no engine object: answers from the location service.
        "public bool isEnabledByUser { get; }",
        # An instance call of a class with no engine object: answers from the location service.
        "public LocationServiceStatus status { get; }",
        # The last fix travels through a reference: structures never come back by value.
        "void get_lastData(out LocationInfo value)",
        # An instance call of a class with no engine object: answers from the location service.
        "public void Start(float desiredAccuracyInMeters, float updateDistanceInMeters)",
        # An instance call of a class with no engine object: answers from the location service.
        "public void Stop()",
    ],
}
