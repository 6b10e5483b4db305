CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.PointEffector2D",
    "wraps": "PointEffector2D",
    "header": "Modules/Physics2D/AreaEffector2D.h",
    "order": 23,
    "calls": [
        "public float forceMagnitude { get; set; }",
        "public float forceVariation { get; set; }",
        "public float distanceScale { get; set; }",
        "public float drag { get; set; }",
        "public float angularDrag { get; set; }",
        "public EffectorSelection2D forceSource { get; set; }",
        "public EffectorSelection2D forceTarget { get; set; }",
        "public EffectorForceMode2D forceMode { get; set; }",
    ],
}
