CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.SurfaceEffector2D",
    "wraps": "SurfaceEffector2D",
    "header": "Modules/Physics2D/PlatformEffector2D.h",
    "order": 25,
    "calls": [
        "public float speed { get; set; }",
        "public float speedVariation { get; set; }",
        "public float forceScale { get; set; }",
        "public bool useContactForce { get; set; }",
        "public bool useFriction { get; set; }",
        "public bool useBounce { get; set; }",
    ],
}
