CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.FixedJoint2D",
    "wraps": "FixedJoint2D",
    "header": "Modules/Physics2D/FixedJoint2D.h",
    "order": 17,
    "calls": [
        {"call": "public float dampingRatio { get; set; }", "get": "GetDampingRatio", "set": "SetDampingRatio"},
        {"call": "public float frequency { get; set; }", "get": "GetFrequency", "set": "SetFrequency"},
        {"call": "public float referenceAngle { get; }", "get": "GetReferenceAngle"},
    ],
}
