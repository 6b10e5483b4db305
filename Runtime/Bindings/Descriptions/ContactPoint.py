CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.ContactPoint",
    "kind": "struct",
    "order": 1,
    "includes": ["Modules/Physics/ContactConversion.h"],
    "calls": [
        {"call": "static Collider ColliderFromInstanceId(int instanceID)", "forward": "ColliderFromInstanceId"},
    ],
}
