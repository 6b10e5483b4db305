CLASS = {
    "registrar": "NavMesh",
    "module": True,
    "managed": "VeltoEngine.NavMesh",
    "order": 0,
    "calls": [
        "static bool INTERNAL_CALL_Raycast(ref Vector3 sourcePosition, ref Vector3 targetPosition, out NavMeshHit hit, "
        "int areaMask)",
        "static bool INTERNAL_CALL_CalculatePathInternal(ref Vector3 sourcePosition, ref Vector3 targetPosition, "
        "int areaMask, NavMeshPath path)",
        "static bool INTERNAL_CALL_FindClosestEdge(ref Vector3 sourcePosition, out NavMeshHit hit, int areaMask)",
        "static bool INTERNAL_CALL_SamplePosition(ref Vector3 sourcePosition, out NavMeshHit hit, float maxDistance, "
        "int areaMask)",
        "public static void SetLayerCost(int layer, float cost)",
        "public static float GetLayerCost(int layer)",
        "public static int GetNavMeshLayerFromName(string layerName)",
        "public static void SetAreaCost(int areaIndex, float cost)",
        "public static float GetAreaCost(int areaIndex)",
        "public static int GetAreaFromName(string areaName)",
        "static NavMeshTriangulation TriangulateInternal()",
        "public static void Triangulate(out Vector3[] vertices, out int[] indices)",
        "public static void AddOffMeshLinks()",
        "public static void RestoreNavMesh()",
        "static void SetAvoidancePredictionTime(float t)",
        "static float GetAvoidancePredictionTime()",
        "static void SetPathfindingIterationsPerFrame(int iter)",
        "static int GetPathfindingIterationsPerFrame()",
    ],
}
