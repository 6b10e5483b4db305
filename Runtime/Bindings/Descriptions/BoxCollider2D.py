CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.BoxCollider2D",
    "wraps": "BoxCollider2D",
    "header": "Modules/Physics2D/BoxCollider2D.h",
    "order": 4,
    "calls": [
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_get_size(out Vector2 value)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_set_size(ref Vector2 value)",
    ],
}
