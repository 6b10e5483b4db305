CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.SpringJoint2D",
    "wraps": "SpringJoint2D",
    "header": "Modules/Physics2D/SpringJoint2D.h",
    "order": 10,
    "calls": [
        "public bool autoConfigureDistance { get; set; }",
        "public float distance { get; set; }",
        "public float dampingRatio { get; set; }",
        "public float frequency { get; set; }",
    ],
}
