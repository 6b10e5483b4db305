CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.ConstantForce2D",
    "wraps": "ConstantForce2D",
    "header": "Modules/Physics2D/ConstantForce2D.h",
    "order": 19,
    "calls": [
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_force(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_force(ref Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_relativeForce(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_relativeForce(ref Vector2 value)",
        {"call": "public float torque { get; set; }", "get": "GetTorque", "set": "SetTorque"},
    ],
}
