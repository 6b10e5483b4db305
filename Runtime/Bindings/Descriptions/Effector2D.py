CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.Effector2D",
    "wraps": "Effector2D",
    "header": "Modules/Physics2D/Effector2D.h",
    "order": 20,
    "calls": [
        {"call": "public bool useColliderMask { get; set; }", "get": "GetUseColliderMask", "set": "SetUseColliderMask"},
        {"call": "public int colliderMask { get; set; }", "get": "GetColliderMask", "set": "SetColliderMask"},
        # Each effector class answers for itself.
        {"call": "public bool requiresCollider { get; }", "get": "RequiresCollider"},
        {"call": "public bool designedForTrigger { get; }", "get": "DesignedForTrigger"},
        {"call": "public bool designedForNonTrigger { get; }", "get": "DesignedForNonTrigger"},
    ],
}
