CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.Effector2D",
    "wraps": "Effector2D",
    "header": "Modules/Physics2D/Effector2D.h",
    "order": 20,
    "calls": [
        "public bool useColliderMask { get; set; }",
        "public int colliderMask { get; set; }",
        "public bool requiresCollider { get; }",
        "public bool designedForTrigger { get; }",
        "public bool designedForNonTrigger { get; }",
    ],
}
