CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.PlatformEffector2D",
    "wraps": "PlatformEffector2D",
    "header": "Modules/Physics2D/PlatformEffector2D.h",
    "order": 24,
    "calls": [
        "public bool useOneWay { get; set; }",
        "public bool useOneWayGrouping { get; set; }",
        "public bool useSideFriction { get; set; }",
        "public bool useSideBounce { get; set; }",
        "public float surfaceArc { get; set; }",
        "public float sideArc { get; set; }",
    ],
}
