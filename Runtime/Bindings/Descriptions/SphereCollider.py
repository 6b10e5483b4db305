CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.SphereCollider",
    "wraps": "SphereCollider",
    "header": "Modules/Physics/SphereCollider.h",
    "order": 5,
    "calls": [
        "void INTERNAL_get_center(out Vector3 value)",
        "void INTERNAL_set_center(ref Vector3 value)",
        "public float radius { get; set; }",
    ],
}
