CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.RelativeJoint2D",
    "wraps": "RelativeJoint2D",
    "header": "Modules/Physics2D/RelativeJoint2D.h",
    "order": 14,
    "calls": [
        "public float maxForce { get; set; }",
        "public float maxTorque { get; set; }",
        "public float correctionScale { get; set; }",
        "public bool autoConfigureOffset { get; set; }",
        "void INTERNAL_get_linearOffset(out Vector2 value)",
        "void INTERNAL_set_linearOffset(ref Vector2 value)",
        "public float angularOffset { get; set; }",
        "void INTERNAL_get_target(out Vector2 value)",
    ],
}
