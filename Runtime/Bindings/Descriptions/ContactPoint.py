CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.ContactPoint",
    "kind": "struct",
    "order": 1,
    "calls": [
        "static Collider ColliderFromInstanceId(int instanceID)",
    ],
}
