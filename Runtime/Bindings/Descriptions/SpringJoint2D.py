CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.SpringJoint2D",
    "wraps": "SpringJoint2D",
    "header": "Modules/Physics2D/SpringJoint2D.h",
    "order": 10,
    "calls": [
        {"call": "public bool autoConfigureDistance { get; set; }", "get": "GetAutoConfigureDistance", "set": "SetAutoConfigureDistance"},
        {"call": "public float distance { get; set; }", "get": "GetDistance", "set": "SetDistance"},
        {"call": "public float dampingRatio { get; set; }", "get": "GetDampingRatio", "set": "SetDampingRatio"},
        {"call": "public float frequency { get; set; }", "get": "GetFrequency", "set": "SetFrequency"},
    ],
}
