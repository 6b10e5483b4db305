CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.PhysicsMaterial2D",
    "wraps": "PhysicsMaterial2D",
    "header": "Modules/Physics2D/PhysicsMaterial2D.h",
    "order": 7,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "static void Internal_Create([Writable] PhysicsMaterial2D mat, string name)",
        {"call": "public float friction { get; set; }", "get": "GetFriction", "set": "SetFriction"},
        {"call": "public float bounciness { get; set; }", "get": "GetBounciness", "set": "SetBounciness"},
    ],
}
