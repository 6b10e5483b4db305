CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.BuoyancyEffector2D",
    "wraps": "BuoyancyEffector2D",
    "header": "Modules/Physics2D/BuoyancyEffector2D.h",
    "order": 22,
    "calls": [
        {"call": "public float surfaceLevel { get; set; }", "get": "GetSurfaceLevel", "set": "SetSurfaceLevel"},
        {"call": "public float density { get; set; }", "get": "GetDensity", "set": "SetDensity"},
        {"call": "public float linearDrag { get; set; }", "get": "GetLinearDrag", "set": "SetLinearDrag"},
        {"call": "public float angularDrag { get; set; }", "get": "GetAngularDrag", "set": "SetAngularDrag"},
        {"call": "public float flowAngle { get; set; }", "get": "GetFlowAngle", "set": "SetFlowAngle"},
        {"call": "public float flowMagnitude { get; set; }", "get": "GetFlowMagnitude", "set": "SetFlowMagnitude"},
        {"call": "public float flowVariation { get; set; }", "get": "GetFlowVariation", "set": "SetFlowVariation"},
    ],
}
