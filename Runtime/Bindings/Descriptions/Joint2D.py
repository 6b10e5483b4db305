CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.Joint2D",
    "wraps": "Joint2D",
    "header": "Modules/Physics2D/Joint2D.h",
    "order": 8,
    "calls": [
        {"call": "public bool enableCollision { get; set; }", "get": "GetEnableCollision", "set": "SetEnableCollision"},
        # Get: resolves the stored id to the object's wrapper; set: stores the object by id, loaded or not.
        "public Rigidbody2D connectedBody { get; set; }",
        {"call": "public float breakForce { get; set; }", "get": "GetBreakForce", "set": "SetBreakForce"},
        {"call": "public float breakTorque { get; set; }", "get": "GetBreakTorque", "set": "SetBreakTorque"},
        # Turns the script's Vector2 into the engine's vector and back.
        "public void Joint2D_CUSTOM_INTERNAL_GetReactionForce(float timeStep, out Vector2 value)",
        {"call": "float INTERNAL_CALL_GetReactionTorque(float timeStep)", "forward": "GetReactionTorque"},
    ],
}
