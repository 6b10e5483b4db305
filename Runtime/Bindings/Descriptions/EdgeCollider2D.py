CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.EdgeCollider2D",
    "wraps": "EdgeCollider2D",
    "header": "Modules/Physics2D/EdgeCollider2D.h",
    "order": 5,
    "calls": [
        {"call": "public void Reset()", "forward": "Reset"},
        "public int edgeCount { get; }",
        {"call": "public int pointCount { get; }", "get": "GetPoints().size"},
        "public Vector2[] points { get; set; }",
    ],
}
