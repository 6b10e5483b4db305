CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.Physics",
    "order": 0,
    "includes": ["Modules/Physics/PhysicsManager.h"],
    "calls": [
        {"call": "static void INTERNAL_get_gravity(out Vector3 value)", "forward": "GetPhysicsManager().GetGravity"},
        {"call": "static void INTERNAL_set_gravity(ref Vector3 value)", "forward": "GetPhysicsManager().SetGravity"},
        {"call": "public static float defaultContactOffset { get; set; }", "get": "GetPhysicsManager().GetDefaultContactOffset", "set": "GetPhysicsManager().SetDefaultContactOffset"},
        {"call": "public static float bounceThreshold { get; set; }", "get": "GetPhysicsManager().GetBounceThreshold", "set": "GetPhysicsManager().SetBounceThreshold"},
        {"call": "public static float sleepVelocity { get; set; }", "get": "GetPhysicsManager().GetSleepVelocity", "set": "GetPhysicsManager().SetSleepVelocity"},
        {"call": "public static float sleepAngularVelocity { get; set; }", "get": "GetPhysicsManager().GetSleepAngularVelocity", "set": "GetPhysicsManager().SetSleepAngularVelocity"},
        {"call": "public static float sleepThreshold { get; set; }", "get": "GetPhysicsManager().GetSleepThreshold", "set": "GetPhysicsManager().SetSleepThreshold"},
        {"call": "public static int solverIterationCount { get; set; }", "get": "GetPhysicsManager().GetSolverIterationCount", "set": "GetPhysicsManager().SetSolverIterationCount"},
        {"call": "public static bool queriesHitTriggers { get; set; }", "get": "GetPhysicsManager().GetQueriesHitTriggers", "set": "GetPhysicsManager().SetQueriesHitTriggers"},
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static float minPenetrationForPenalty { get; set; }",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static float maxAngularVelocity { get; set; }",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static float penetrationPenaltyForce { get; set; }",
        # Checks its object argument and raises for a null one.
        "public static void IgnoreCollision(Collider collider1, Collider collider2, bool ignore = true)",
        {"call": "public static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true)", "forward": "GetPhysicsManager().IgnoreCollision"},
        {"call": "public static bool GetIgnoreLayerCollision(int layer1, int layer2)", "forward": "GetPhysicsManager().GetIgnoreCollision"},
        # Checks the direction and converts the hits or colliders for scripts.
        "static bool INTERNAL_CALL_Internal_Raycast(ref Vector3 origin, ref Vector3 direction, out RaycastHit hitInfo, "
        "float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static bool INTERNAL_CALL_Internal_RaycastTest(ref Vector3 origin, ref Vector3 direction, float maxDistance, "
        "int layermask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static RaycastHit[] INTERNAL_CALL_RaycastAll(ref Vector3 origin, ref Vector3 direction, float maxDistance, "
        "int layermask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_RaycastNonAlloc(ref Vector3 origin, ref Vector3 direction, RaycastHit[] results, "
        "float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static bool INTERNAL_CALL_Internal_CapsuleCast(ref Vector3 point1, ref Vector3 point2, float radius, "
        "ref Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layermask, "
        "QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static RaycastHit[] INTERNAL_CALL_CapsuleCastAll(ref Vector3 point1, ref Vector3 point2, float radius, "
        "ref Vector3 direction, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_CapsuleCastNonAlloc(ref Vector3 point1, ref Vector3 point2, float radius, "
        "ref Vector3 direction, RaycastHit[] results, float maxDistance, int layermask, "
        "QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static bool INTERNAL_CALL_Internal_BoxCast(ref Vector3 center, ref Vector3 halfExtents, "
        "ref Quaternion orientation, ref Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layermask, "
        "QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static RaycastHit[] INTERNAL_CALL_BoxCastAll(ref Vector3 center, ref Vector3 halfExtents, "
        "ref Vector3 direction, ref Quaternion orientation, float maxDistance, int layermask, "
        "QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_BoxCastNonAlloc(ref Vector3 center, ref Vector3 halfExtents, ref Vector3 direction, "
        "RaycastHit[] results, ref Quaternion orientation, float maxDistance, int layermask, "
        "QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static bool INTERNAL_CALL_CheckSphere(ref Vector3 position, float radius, int layerMask, "
        "QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static bool INTERNAL_CALL_CheckCapsule(ref Vector3 start, ref Vector3 end, float radius, int layermask, "
        "QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static bool INTERNAL_CALL_CheckBox(ref Vector3 center, ref Vector3 halfExtents, ref Quaternion orientation, "
        "int layermask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static Collider[] INTERNAL_CALL_OverlapSphere(ref Vector3 position, float radius, int layerMask, "
        "QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_OverlapSphereNonAlloc(ref Vector3 position, float radius, Collider[] results, "
        "int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static Collider[] INTERNAL_CALL_OverlapBox(ref Vector3 center, ref Vector3 halfExtents, "
        "ref Quaternion orientation, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_OverlapBoxNonAlloc(ref Vector3 center, ref Vector3 halfExtents, Collider[] results, "
        "ref Quaternion orientation, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
    ],
}
