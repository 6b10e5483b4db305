CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.TargetJoint2D",
    "wraps": "TargetJoint2D",
    "header": "Modules/Physics2D/TargetJoint2D.h",
    "order": 16,
    "calls": [
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_anchor(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_anchor(ref Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_target(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_target(ref Vector2 value)",
        {"call": "public bool autoConfigureTarget { get; set; }", "get": "GetAutoConfigureTarget", "set": "SetAutoConfigureTarget"},
        {"call": "public float maxForce { get; set; }", "get": "GetMaxForce", "set": "SetMaxForce"},
        {"call": "public float dampingRatio { get; set; }", "get": "GetDampingRatio", "set": "SetDampingRatio"},
        {"call": "public float frequency { get; set; }", "get": "GetFrequency", "set": "SetFrequency"},
    ],
}
