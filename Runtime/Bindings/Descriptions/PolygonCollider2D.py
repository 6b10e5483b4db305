CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.PolygonCollider2D",
    "wraps": "PolygonCollider2D",
    "header": "Modules/Physics2D/PolygonCollider2D.h",
    "order": 6,
    "calls": [
        # Converts the engine's records to or from their managed form.
        "public Vector2[] points { get; set; }",
        # Converts the engine's records to or from their managed form.
        "public Vector2[] GetPath(int index)",
        # Converts the engine's records to or from their managed form.
        "public void SetPath(int index, Vector2[] points)",
        # Refuses a bad value with a message.
        {"call": "public int pathCount { get; set; }", "get": "GetPoly().GetPathCount"},
        {"call": "public int GetTotalPointCount()", "forward": "GetPoly().GetTotalPointCount"},
        # Refuses a bad value with a message.
        "static void INTERNAL_CALL_CreatePrimitive(PolygonCollider2D self, int sides, ref Vector2 scale, "
        "ref Vector2 offset)",
    ],
}
