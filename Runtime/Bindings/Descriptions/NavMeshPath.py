CLASS = {
    "registrar": "NavMeshPath",
    "module": True,
    "managed": "VeltoEngine.NavMeshPath",
    "intptr": "NavMeshPath",
    "header": "Modules/AI/NavMesh/NavMeshPath.h",
    "order": 0,
    "calls": [
        "public NavMeshPath()",
        "void DestroyNavMeshPath()",
        "public int GetCornersNonAlloc(Vector3[] results)",
        "Vector3[] CalculateCornersInternal()",
        "void ClearCornersInternal()",
        "public NavMeshPathStatus status { get; }",
    ],
}
