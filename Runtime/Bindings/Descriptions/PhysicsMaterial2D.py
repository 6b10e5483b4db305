CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.PhysicsMaterial2D",
    "wraps": "PhysicsMaterial2D",
    "header": "Modules/Physics2D/PhysicsMaterial2D.h",
    "order": 7,
    "calls": [
        "static void Internal_Create([Writable] PhysicsMaterial2D mat, string name)",
        "public float friction { get; set; }",
        "public float bounciness { get; set; }",
    ],
}
