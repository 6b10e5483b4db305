# Axis-aligned boxes as centre and extents.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.Bounds",
    "kind": "struct",
    "order": -2,
    "includes": ["Runtime/Meshes/Geometry/Intersection.h"],
    "calls": [
        # A member of the script's own structure.
        "static bool INTERNAL_CALL_Internal_Contains(ref Bounds m, ref Vector3 point)",
        {"call": "static float INTERNAL_CALL_Internal_SqrDistance(ref Bounds m, ref Vector3 point)", "forward": "CalculateSqrDistance(point, m)"},
        # Writes the distance through a pointer.
        "static bool INTERNAL_CALL_Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float distance)",
        # Drops the squared distance the search also gives.
        "static void INTERNAL_CALL_Internal_GetClosestPoint(ref Bounds bounds, ref Vector3 point, out Vector3 value)",
    ],
}
