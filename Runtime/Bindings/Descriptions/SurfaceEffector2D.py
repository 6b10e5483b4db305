CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.SurfaceEffector2D",
    "wraps": "SurfaceEffector2D",
    "header": "Modules/Physics2D/PlatformEffector2D.h",
    "order": 25,
    "calls": [
        {"call": "public float speed { get; set; }", "get": "GetSpeed", "set": "SetSpeed"},
        {"call": "public float speedVariation { get; set; }", "get": "GetSpeedVariation", "set": "SetSpeedVariation"},
        {"call": "public float forceScale { get; set; }", "get": "GetForceScale", "set": "SetForceScale"},
        {"call": "public bool useContactForce { get; set; }", "get": "GetUseContactForce", "set": "SetUseContactForce"},
        {"call": "public bool useFriction { get; set; }", "get": "GetUseFriction", "set": "SetUseFriction"},
        {"call": "public bool useBounce { get; set; }", "get": "GetUseBounce", "set": "SetUseBounce"},
    ],
}
