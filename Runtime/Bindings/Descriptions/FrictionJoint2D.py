CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.FrictionJoint2D",
    "wraps": "FrictionJoint2D",
    "header": "Modules/Physics2D/FrictionJoint2D.h",
    "order": 12,
    "calls": [
        {"call": "public float maxForce { get; set; }", "get": "GetMaxForce", "set": "SetMaxForce"},
        {"call": "public float maxTorque { get; set; }", "get": "GetMaxTorque", "set": "SetMaxTorque"},
    ],
}
