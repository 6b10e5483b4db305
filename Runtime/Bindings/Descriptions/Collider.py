CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.Collider",
    "wraps": "Collider",
    "header": "Modules/Physics/Collider.h",
    "order": 3,
    "calls": [
        {"call": "public bool enabled { get; set; }", "set": "SetEnabled", "get": "GetEnabled"},
        {"call": "public Rigidbody attachedRigidbody { get; }", "get": "GetRigidbody"},
        {"call": "public bool isTrigger { get; set; }", "set": "SetIsTrigger", "get": "GetIsTrigger"},
        {"call": "public float contactOffset { get; set; }", "get": "GetContactOffset", "set": "SetContactOffset"},
        "public PhysicMaterial material { get; set; }",
        "void INTERNAL_CALL_ClosestPointOnBounds(ref Vector3 position, out Vector3 value)",
        "public PhysicMaterial sharedMaterial { get; set; }",
        {"call": "void INTERNAL_get_bounds(out Bounds value)", "forward": "GetBounds"},
        "static bool INTERNAL_CALL_Internal_Raycast(Collider col, ref Ray ray, out RaycastHit hitInfo, "
        "float maxDistance)",
    ],
}
