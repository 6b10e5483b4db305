CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.SphereCollider",
    "wraps": "SphereCollider",
    "header": "Modules/Physics/SphereCollider.h",
    "order": 5,
    "calls": [
        {"call": "void INTERNAL_get_center(out Vector3 value)", "forward": "GetCenter"},
        {"call": "void INTERNAL_set_center(ref Vector3 value)", "forward": "SetCenter"},
        {"call": "public float radius { get; set; }", "get": "GetRadius", "set": "SetRadius"},
    ],
}
