CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.AnchoredJoint2D",
    "wraps": "AnchoredJoint2D",
    "header": "Modules/Physics2D/Joint2D.h",
    "order": 9,
    "calls": [
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_anchor(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_anchor(ref Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_connectedAnchor(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_connectedAnchor(ref Vector2 value)",
        {"call": "public bool autoConfigureConnectedAnchor { get; set; }", "get": "GetAutoConfigureConnectedAnchor", "set": "SetAutoConfigureConnectedAnchor"},
    ],
}
