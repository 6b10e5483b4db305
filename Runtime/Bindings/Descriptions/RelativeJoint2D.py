CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.RelativeJoint2D",
    "wraps": "RelativeJoint2D",
    "header": "Modules/Physics2D/RelativeJoint2D.h",
    "order": 14,
    "calls": [
        {"call": "public float maxForce { get; set; }", "get": "GetMaxForce", "set": "SetMaxForce"},
        {"call": "public float maxTorque { get; set; }", "get": "GetMaxTorque", "set": "SetMaxTorque"},
        {"call": "public float correctionScale { get; set; }", "get": "GetCorrectionScale", "set": "SetCorrectionScale"},
        {"call": "public bool autoConfigureOffset { get; set; }", "get": "GetAutoConfigureOffset", "set": "SetAutoConfigureOffset"},
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_linearOffset(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_linearOffset(ref Vector2 value)",
        {"call": "public float angularOffset { get; set; }", "get": "GetAngularOffset", "set": "SetAngularOffset"},
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_get_target(out Vector2 value)",
    ],
}
