CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.DistanceJoint2D",
    "wraps": "DistanceJoint2D",
    "header": "Modules/Physics2D/DistanceJoint2D.h",
    "order": 11,
    "calls": [
        "public bool autoConfigureDistance { get; set; }",
        "public float distance { get; set; }",
        "public bool maxDistanceOnly { get; set; }",
    ],
}
