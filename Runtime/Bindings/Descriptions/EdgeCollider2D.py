CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.EdgeCollider2D",
    "wraps": "EdgeCollider2D",
    "header": "Modules/Physics2D/EdgeCollider2D.h",
    "order": 5,
    "calls": [
        {"call": "public void Reset()", "forward": "Reset"},
        # An edge count: one less than the points.
        "public int edgeCount { get; }",
        {"call": "public int pointCount { get; }", "get": "GetPoints().size()"},
        # Get: converts the engine's records to or from their managed form; set: refuses a bad value with a message.
        "public Vector2[] points { get; set; }",
    ],
}
