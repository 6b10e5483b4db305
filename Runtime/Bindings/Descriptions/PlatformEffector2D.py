CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.PlatformEffector2D",
    "wraps": "PlatformEffector2D",
    "header": "Modules/Physics2D/PlatformEffector2D.h",
    "order": 24,
    "calls": [
        {"call": "public bool useOneWay { get; set; }", "get": "GetUseOneWay", "set": "SetUseOneWay"},
        {"call": "public bool useOneWayGrouping { get; set; }", "get": "GetUseOneWayGrouping", "set": "SetUseOneWayGrouping"},
        {"call": "public bool useSideFriction { get; set; }", "get": "GetUseSideFriction", "set": "SetUseSideFriction"},
        {"call": "public bool useSideBounce { get; set; }", "get": "GetUseSideBounce", "set": "SetUseSideBounce"},
        {"call": "public float surfaceArc { get; set; }", "get": "GetSurfaceArc", "set": "SetSurfaceArc"},
        {"call": "public float sideArc { get; set; }", "get": "GetSideArc", "set": "SetSideArc"},
    ],
}
