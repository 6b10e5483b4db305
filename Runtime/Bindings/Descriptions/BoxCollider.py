CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.BoxCollider",
    "wraps": "BoxCollider",
    "header": "Modules/Physics/BoxCollider.h",
    "order": 4,
    "calls": [
        {"call": "void INTERNAL_get_center(out Vector3 value)", "forward": "GetCenter"},
        {"call": "void INTERNAL_set_center(ref Vector3 value)", "forward": "SetCenter"},
        {"call": "void INTERNAL_get_size(out Vector3 value)", "forward": "GetSize"},
        {"call": "void INTERNAL_set_size(ref Vector3 value)", "forward": "SetSize"},
    ],
}
