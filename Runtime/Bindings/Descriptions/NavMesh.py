CLASS = {
    "registrar": "NavMesh",
    "module": True,
    "managed": "VeltoEngine.NavMesh",
    "order": 0,
    "calls": [
        # Clears the record first, so a gone object gives the empty one.
        "static bool INTERNAL_CALL_Raycast(ref Vector3 sourcePosition, ref Vector3 targetPosition, out NavMeshHit hit, "
        "int areaMask)",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "static bool INTERNAL_CALL_CalculatePathInternal(ref Vector3 sourcePosition, ref Vector3 targetPosition, "
        "int areaMask, NavMeshPath path)",
        # Clears the record first, so a gone object gives the empty one.
        "static bool INTERNAL_CALL_FindClosestEdge(ref Vector3 sourcePosition, out NavMeshHit hit, int areaMask)",
        # Clears the record first, so a gone object gives the empty one.
        "static bool INTERNAL_CALL_SamplePosition(ref Vector3 sourcePosition, out NavMeshHit hit, float maxDistance, "
        "int areaMask)",
        # An old name: calls the newer binding.
        "public static void SetLayerCost(int layer, float cost)",
        # An old name: calls the newer binding.
        "public static float GetLayerCost(int layer)",
        # An old name: calls the newer binding.
        "public static int GetNavMeshLayerFromName(string layerName)",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "public static void SetAreaCost(int areaIndex, float cost)",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "public static float GetAreaCost(int areaIndex)",
        # The navigation areas may be missing: answers -1 then.
        "public static int GetAreaFromName(string areaName)",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "static NavMeshTriangulation TriangulateInternal()",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "public static void Triangulate(out Vector3[] vertices, out int[] indices)",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static void AddOffMeshLinks()",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static void RestoreNavMesh()",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "static void SetAvoidancePredictionTime(float t)",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "static float GetAvoidancePredictionTime()",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "static void SetPathfindingIterationsPerFrame(int iter)",
        # The navigation mesh manager may be missing: reads the neutral value then.
        "static int GetPathfindingIterationsPerFrame()",
    ],
}
