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
        # Get: resolves the stored id to the object's wrapper; set: stores the object by id, loaded or not.
        "public PhysicMaterial material { get; set; }",
        # Keeps only the point of the collider's answer.
        "void INTERNAL_CALL_ClosestPointOnBounds(ref Vector3 position, out Vector3 value)",
        # Get: resolves the stored id to the object's wrapper; set: stores the object by id, loaded or not.
        "public PhysicMaterial sharedMaterial { get; set; }",
        {"call": "void INTERNAL_get_bounds(out Bounds value)", "forward": "GetBounds"},
        # Clears the record first, so a gone object gives the empty one.
        "static bool INTERNAL_CALL_Internal_Raycast(Collider col, ref Ray ray, out RaycastHit hitInfo, "
        "float maxDistance)",
    ],
}
