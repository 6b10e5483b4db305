CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.CapsuleCollider",
    "wraps": "CapsuleCollider",
    "header": "Modules/Physics/CapsuleCollider.h",
    "order": 7,
    "calls": [
        {"call": "void INTERNAL_get_center(out Vector3 value)", "forward": "GetCenter"},
        {"call": "void INTERNAL_set_center(ref Vector3 value)", "forward": "SetCenter"},
        {"call": "public float radius { get; set; }", "get": "GetRadius", "set": "SetRadius"},
        {"call": "public float height { get; set; }", "get": "GetHeight", "set": "SetHeight"},
        {"call": "public int direction { get; set; }", "get": "GetDirection", "set": "SetDirection"},
    ],
}
