CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.PointEffector2D",
    "wraps": "PointEffector2D",
    "header": "Modules/Physics2D/AreaEffector2D.h",
    "order": 23,
    "calls": [
        {"call": "public float forceMagnitude { get; set; }", "get": "GetForceMagnitude", "set": "SetForceMagnitude"},
        {"call": "public float forceVariation { get; set; }", "get": "GetForceVariation", "set": "SetForceVariation"},
        {"call": "public float distanceScale { get; set; }", "get": "GetDistanceScale", "set": "SetDistanceScale"},
        {"call": "public float drag { get; set; }", "get": "GetDrag", "set": "SetDrag"},
        {"call": "public float angularDrag { get; set; }", "get": "GetAngularDrag", "set": "SetAngularDrag"},
        {"call": "public EffectorSelection2D forceSource { get; set; }", "get": "GetForceSource", "set": "SetForceSource"},
        {"call": "public EffectorSelection2D forceTarget { get; set; }", "get": "GetForceTarget", "set": "SetForceTarget"},
        {"call": "public EffectorForceMode2D forceMode { get; set; }", "get": "GetForceMode", "set": "SetForceMode"},
    ],
}
