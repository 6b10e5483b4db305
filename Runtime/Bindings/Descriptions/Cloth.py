CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.Cloth",
    "wraps": "Velto::Cloth",
    "header": "Modules/Physics/Cloth.h",
    "order": 18,
    "calls": [
        {"call": "public float sleepThreshold { get; set; }", "get": "GetSleepThreshold", "set": "SetSleepThreshold"},
        {"call": "public float bendingStiffness { get; set; }",
         "get": "GetBendingStiffness", "set": "SetBendingStiffness"},
        {"call": "public float stretchingStiffness { get; set; }",
         "get": "GetStretchingStiffness", "set": "SetStretchingStiffness"},
        {"call": "public float damping { get; set; }", "get": "GetDamping", "set": "SetDamping"},
        {"call": "void INTERNAL_get_externalAcceleration(out Vector3 value)", "forward": "GetExternalAcceleration"},
        {"call": "void INTERNAL_set_externalAcceleration(ref Vector3 value)", "forward": "SetExternalAcceleration"},
        {"call": "void INTERNAL_get_randomAcceleration(out Vector3 value)", "forward": "GetRandomAcceleration"},
        {"call": "void INTERNAL_set_randomAcceleration(ref Vector3 value)", "forward": "SetRandomAcceleration"},
        {"call": "public bool useGravity { get; set; }", "get": "GetUseGravity", "set": "SetUseGravity"},
        {"call": "public float friction { get; set; }", "get": "GetFriction", "set": "SetFriction"},
        {"call": "public float collisionMassScale { get; set; }",
         "get": "GetCollisionMassScale", "set": "SetCollisionMassScale"},
        {"call": "public float worldVelocityScale { get; set; }",
         "get": "GetWorldVelocityScale", "set": "SetWorldVelocityScale"},
        {"call": "public float worldAccelerationScale { get; set; }",
         "get": "GetWorldAccelerationScale", "set": "SetWorldAccelerationScale"},
        # The flag travels as a float.
        "public float useContinuousCollision { get; set; }",
        # The flag travels as a float.
        "public float useVirtualParticles { get; set; }",
        # The flag travels as the solver's frequency.
        "public bool solverFrequency { get; set; }",
        {"call": "public bool enabled { get; set; }", "set": "SetEnabled", "get": "GetEnabled"},
        # Nothing is behind it in this player: only the object is checked.
        "public bool selfCollision { get; set; }",
        # Converts the engine's records to or from their managed form.
        "public Vector3[] vertices { get; }",
        # Converts the engine's records to or from their managed form.
        "public Vector3[] normals { get; }",
        # Get: converts a managed array or list; set: refuses a bad value with a message.
        "public ClothSkinningCoefficient[] coefficients { get; set; }",
        # Get: converts a managed array or list; set: checks its arguments and raises the exception scripts expect.
        "public CapsuleCollider[] capsuleColliders { get; set; }",
        # Get: converts a managed array or list; set: checks its arguments and raises the exception scripts expect.
        "public ClothSphereColliderPair[] sphereColliders { get; set; }",
        {"call": "public void SetEnabledFading(bool enabled, float interpolationTime)", "forward": "SetEnabledFading"},
        {"call": "void INTERNAL_CALL_ClearTransformMotion()", "forward": "ClearTransformMotion"},
    ],
}
