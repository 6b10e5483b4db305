CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.DistanceJoint2D",
    "wraps": "DistanceJoint2D",
    "header": "Modules/Physics2D/DistanceJoint2D.h",
    "order": 11,
    "calls": [
        {"call": "public bool autoConfigureDistance { get; set; }", "get": "GetAutoConfigureDistance", "set": "SetAutoConfigureDistance"},
        {"call": "public float distance { get; set; }", "get": "GetDistance", "set": "SetDistance"},
        {"call": "public bool maxDistanceOnly { get; set; }", "get": "GetMaxDistanceOnly", "set": "SetMaxDistanceOnly"},
    ],
}
