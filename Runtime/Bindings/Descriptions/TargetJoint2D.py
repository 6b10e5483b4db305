CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.TargetJoint2D",
    "wraps": "TargetJoint2D",
    "header": "Modules/Physics2D/TargetJoint2D.h",
    "order": 16,
    "calls": [
        "void INTERNAL_get_anchor(out Vector2 value)",
        "void INTERNAL_set_anchor(ref Vector2 value)",
        "void INTERNAL_get_target(out Vector2 value)",
        "void INTERNAL_set_target(ref Vector2 value)",
        "public bool autoConfigureTarget { get; set; }",
        "public float maxForce { get; set; }",
        "public float dampingRatio { get; set; }",
        "public float frequency { get; set; }",
    ],
}
