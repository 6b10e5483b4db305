CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.CircleCollider2D",
    "wraps": "CircleCollider2D",
    "header": "Modules/Physics2D/CircleCollider2D.h",
    "order": 3,
    "calls": [
        {"call": "public float radius { get; set; }", "get": "GetRadius", "set": "SetRadius"},
    ],
}
