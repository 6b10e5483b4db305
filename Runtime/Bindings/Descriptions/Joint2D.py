CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.Joint2D",
    "wraps": "Joint2D",
    "header": "Modules/Physics2D/Joint2D.h",
    "order": 8,
    "calls": [
        "public bool enableCollision { get; set; }",
        "public Rigidbody2D connectedBody { get; set; }",
        "public float breakForce { get; set; }",
        "public float breakTorque { get; set; }",
        "public void Joint2D_CUSTOM_INTERNAL_GetReactionForce(float timeStep, out Vector2 value)",
        "float INTERNAL_CALL_GetReactionTorque(float timeStep)",
    ],
}
