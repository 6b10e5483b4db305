CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.CapsuleCollider",
    "wraps": "CapsuleCollider",
    "header": "Modules/Physics/CapsuleCollider.h",
    "order": 7,
    "calls": [
        "void INTERNAL_get_center(out Vector3 value)",
        "void INTERNAL_set_center(ref Vector3 value)",
        "public float radius { get; set; }",
        "public float height { get; set; }",
        "public int direction { get; set; }",
    ],
}
