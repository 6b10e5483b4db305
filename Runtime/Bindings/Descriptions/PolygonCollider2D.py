CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.PolygonCollider2D",
    "wraps": "PolygonCollider2D",
    "header": "Modules/Physics2D/PolygonCollider2D.h",
    "order": 6,
    "calls": [
        "public Vector2[] points { get; set; }",
        "public Vector2[] GetPath(int index)",
        "public void SetPath(int index, Vector2[] points)",
        {"call": "public int pathCount { get; set; }", "get": "GetPoly().GetPathCount"},
        {"call": "public int GetTotalPointCount()", "forward": "GetPoly().GetTotalPointCount"},
        "static void INTERNAL_CALL_CreatePrimitive(PolygonCollider2D self, int sides, ref Vector2 scale, "
        "ref Vector2 offset)",
    ],
}
