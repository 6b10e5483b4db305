CLASS = {
    "registrar": "VeltoEngineInput",
    "managed": "VeltoEngine.LocationService",
    "order": 1,
    "calls": [
        "public bool isEnabledByUser { get; }",
        "public LocationServiceStatus status { get; }",
        # The last fix travels through a reference: structures never come back by value.
        "void get_lastData(out LocationInfo value)",
        "public void Start(float desiredAccuracyInMeters, float updateDistanceInMeters)",
        "public void Stop()",
    ],
}
