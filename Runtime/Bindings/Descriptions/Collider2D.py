CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.Collider2D",
    "wraps": "Collider2D",
    "header": "Modules/Physics2D/Collider2D.h",
    "order": 2,
    "calls": [
        {"call": "public float density { get; set; }", "get": "GetDensity", "set": "SetDensity"},
        {"call": "public bool isTrigger { get; set; }", "get": "GetIsTrigger", "set": "SetIsTrigger"},
        {"call": "public bool usedByEffector { get; set; }", "get": "GetUsedByEffector", "set": "SetUsedByEffector"},
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_offset(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_offset(ref Vector2 value)",
        {"call": "public Rigidbody2D attachedRigidbody { get; }", "get": "GetAttachedRigidbody(true)"},
        {"call": "public int shapeCount { get; }", "get": "GetFixtures().size()"},
        {"call": "public int errorState { get; }", "get": "GetErrorState"},
        {"call": "void INTERNAL_get_bounds(out Bounds value)", "forward": "GetBounds"},
        # Turns the script's Vector2 into the engine's vector and back.
        "bool INTERNAL_CALL_OverlapPoint(ref Vector2 point)",
        # Get: resolves the stored id to the object's wrapper; set: stores the object by id, loaded or not.
        "public PhysicsMaterial2D sharedMaterial { get; set; }",
        # A null or destroyed collider argument answers false.
        "public bool IsTouching(Collider2D collider)",
        {"call": "public bool IsTouchingLayers(int layerMask)", "forward": "IsTouchingLayers"},
    ],
}
