CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.FixedJoint2D",
    "wraps": "FixedJoint2D",
    "header": "Modules/Physics2D/FixedJoint2D.h",
    "order": 17,
    "calls": [
        "public float dampingRatio { get; set; }",
        "public float frequency { get; set; }",
        "public float referenceAngle { get; }",
    ],
}
