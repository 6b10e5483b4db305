CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.AreaEffector2D",
    "wraps": "AreaEffector2D",
    "header": "Modules/Physics2D/AreaEffector2D.h",
    "order": 21,
    "calls": [
        {"call": "public float forceAngle { get; set; }", "get": "GetForceAngle", "set": "SetForceAngle"},
        {"call": "public bool useGlobalAngle { get; set; }", "get": "GetUseGlobalAngle", "set": "SetUseGlobalAngle"},
        {"call": "public float forceMagnitude { get; set; }", "get": "GetForceMagnitude", "set": "SetForceMagnitude"},
        {"call": "public float forceVariation { get; set; }", "get": "GetForceVariation", "set": "SetForceVariation"},
        {"call": "public float drag { get; set; }", "get": "GetDrag", "set": "SetDrag"},
        {"call": "public float angularDrag { get; set; }", "get": "GetAngularDrag", "set": "SetAngularDrag"},
        {"call": "public EffectorSelection2D forceTarget { get; set; }", "get": "GetForceTarget", "set": "SetForceTarget"},
    ],
}
