CLASS = {
    "registrar": "NavMeshPath",
    "module": True,
    "managed": "VeltoEngine.NavMeshPath",
    "intptr": "NavMeshPath",
    "header": "Modules/AI/NavMesh/NavMeshPath.h",
    "order": 0,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "public NavMeshPath()",
        # Frees the native object and clears the wrapper's pointer.
        "void DestroyNavMeshPath()",
        # Converts a managed array or list.
        "public int GetCornersNonAlloc(Vector3[] results)",
        # Converts a managed array or list.
        "Vector3[] CalculateCornersInternal()",
        {"call": "void ClearCornersInternal()", "forward": "GetPolygonsForWriting(0)"},
        # A gone path answers kPathInvalid, not 0.
        "public NavMeshPathStatus status { get; }",
    ],
}
