CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.AreaEffector2D",
    "wraps": "AreaEffector2D",
    "header": "Modules/Physics2D/AreaEffector2D.h",
    "order": 21,
    "calls": [
        "public float forceAngle { get; set; }",
        "public bool useGlobalAngle { get; set; }",
        "public float forceMagnitude { get; set; }",
        "public float forceVariation { get; set; }",
        "public float drag { get; set; }",
        "public float angularDrag { get; set; }",
        "public EffectorSelection2D forceTarget { get; set; }",
    ],
}
