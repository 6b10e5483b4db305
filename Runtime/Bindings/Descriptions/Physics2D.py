CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.Physics2D",
    "order": 0,
    "calls": [
        # The 2D physics settings may be missing: reads their defaults then.
        "public static int velocityIterations { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static int positionIterations { get; set; }",
        # The 2D physics settings may be missing: reads the default gravity then; the vector travels as the script's Vector2.
        "static void INTERNAL_get_gravity(out Vector2 value)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static void INTERNAL_set_gravity(ref Vector2 value)",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static bool queriesHitTriggers { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static bool queriesStartInColliders { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static bool changeStopsCallbacks { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float velocityThreshold { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float maxLinearCorrection { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float maxAngularCorrection { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float maxTranslationSpeed { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float maxRotationSpeed { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float minPenetrationForPenalty { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float baumgarteScale { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float baumgarteTOIScale { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float timeToSleep { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float linearSleepTolerance { get; set; }",
        # The 2D physics settings may be missing: reads their defaults then.
        "public static float angularSleepTolerance { get; set; }",
        # The 2D physics manager may be missing: changes nothing and answers false then.
        "public static void IgnoreCollision(Collider2D collider1, Collider2D collider2, bool ignore)",
        # The 2D physics manager may be missing: changes nothing and answers false then.
        "public static bool GetIgnoreCollision(Collider2D collider1, Collider2D collider2)",
        # The 2D physics manager may be missing: changes nothing and answers false then.
        "public static void IgnoreLayerCollision(int layer1, int layer2, bool ignore)",
        # The 2D physics manager may be missing: changes nothing and answers false then.
        "public static bool GetIgnoreLayerCollision(int layer1, int layer2)",
        # The 2D physics manager may be missing: changes nothing and answers false then.
        "public static bool IsTouching(Collider2D collider1, Collider2D collider2)",
        # The 2D physics manager may be missing: changes nothing and answers false then.
        "public static bool IsTouchingLayers(Collider2D collider, int layerMask)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static void INTERNAL_CALL_Internal_Linecast(ref Vector2 start, ref Vector2 end, int layerMask, "
        "float minDepth, float maxDepth, out RaycastHit2D raycastHit)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static RaycastHit2D[] INTERNAL_CALL_LinecastAll(ref Vector2 start, ref Vector2 end, int layerMask, "
        "float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_LinecastNonAlloc(ref Vector2 start, ref Vector2 end, RaycastHit2D[] results, "
        "int layerMask, float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static void INTERNAL_CALL_Internal_Raycast(ref Vector2 origin, ref Vector2 direction, float distance, "
        "int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static RaycastHit2D[] INTERNAL_CALL_RaycastAll(ref Vector2 origin, ref Vector2 direction, float distance, "
        "int layerMask, float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_RaycastNonAlloc(ref Vector2 origin, ref Vector2 direction, RaycastHit2D[] results, "
        "float distance, int layerMask, float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static void INTERNAL_CALL_Internal_GetRayIntersection(ref Ray ray, float distance, int layerMask, "
        "out RaycastHit2D raycastHit)",
        # The 2D physics manager may be missing: answers no hits then; the hits are converted for scripts.
        "static RaycastHit2D[] INTERNAL_CALL_GetRayIntersectionAll(ref Ray ray, float distance, int layerMask)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_GetRayIntersectionNonAlloc(ref Ray ray, RaycastHit2D[] results, float distance, "
        "int layerMask)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static void INTERNAL_CALL_Internal_CircleCast(ref Vector2 origin, float radius, ref Vector2 direction, "
        "float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static RaycastHit2D[] INTERNAL_CALL_CircleCastAll(ref Vector2 origin, float radius, ref Vector2 direction, "
        "float distance, int layerMask, float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_CircleCastNonAlloc(ref Vector2 origin, float radius, ref Vector2 direction, "
        "RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static void INTERNAL_CALL_Internal_BoxCast(ref Vector2 origin, ref Vector2 size, float angle, "
        "ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, "
        "out RaycastHit2D raycastHit)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static RaycastHit2D[] INTERNAL_CALL_BoxCastAll(ref Vector2 origin, ref Vector2 size, float angle, "
        "ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static int INTERNAL_CALL_BoxCastNonAlloc(ref Vector2 origin, ref Vector2 size, float angle, "
        "ref Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, "
        "float maxDepth)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static Collider2D INTERNAL_CALL_OverlapPoint(ref Vector2 point, int layerMask, float minDepth, "
        "float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static Collider2D[] INTERNAL_CALL_OverlapPointAll(ref Vector2 point, int layerMask, float minDepth, "
        "float maxDepth)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static int INTERNAL_CALL_OverlapPointNonAlloc(ref Vector2 point, Collider2D[] results, int layerMask, "
        "float minDepth, float maxDepth)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static Collider2D INTERNAL_CALL_OverlapCircle(ref Vector2 point, float radius, int layerMask, "
        "float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static Collider2D[] INTERNAL_CALL_OverlapCircleAll(ref Vector2 point, float radius, int layerMask, "
        "float minDepth, float maxDepth)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static int INTERNAL_CALL_OverlapCircleNonAlloc(ref Vector2 point, float radius, Collider2D[] results, "
        "int layerMask, float minDepth, float maxDepth)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static Collider2D INTERNAL_CALL_OverlapArea(ref Vector2 pointA, ref Vector2 pointB, int layerMask, "
        "float minDepth, float maxDepth)",
        # Checks the direction and converts the hits or colliders for scripts.
        "static Collider2D[] INTERNAL_CALL_OverlapAreaAll(ref Vector2 pointA, ref Vector2 pointB, int layerMask, "
        "float minDepth, float maxDepth)",
        # Turns the script's Vector2 into the engine's vector and back.
        "static int INTERNAL_CALL_OverlapAreaNonAlloc(ref Vector2 pointA, ref Vector2 pointB, Collider2D[] results, "
        "int layerMask, float minDepth, float maxDepth)",
    ],
}
