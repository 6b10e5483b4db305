CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.BuoyancyEffector2D",
    "wraps": "BuoyancyEffector2D",
    "header": "Modules/Physics2D/BuoyancyEffector2D.h",
    "order": 22,
    "calls": [
        "public float surfaceLevel { get; set; }",
        "public float density { get; set; }",
        "public float linearDrag { get; set; }",
        "public float angularDrag { get; set; }",
        "public float flowAngle { get; set; }",
        "public float flowMagnitude { get; set; }",
        "public float flowVariation { get; set; }",
    ],
}
