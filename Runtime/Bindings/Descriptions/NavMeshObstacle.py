CLASS = {
    "registrar": "NavMeshObstacle",
    "module": True,
    "managed": "VeltoEngine.NavMeshObstacle",
    "wraps": "NavMeshObstacle",
    "header": "Modules/AI/NavMeshObstacle.h",
    "order": 0,
    "calls": [
        {"call": "public float height { get; set; }", "get": "GetHeight", "set": "SetHeight"},
        {"call": "public float radius { get; set; }", "get": "GetRadius", "set": "SetRadius"},
        {"call": "void INTERNAL_get_velocity(out Vector3 value)", "forward": "GetVelocity"},
        {"call": "void INTERNAL_set_velocity(ref Vector3 value)", "forward": "SetVelocity"},
        {"call": "public bool carving { get; set; }", "get": "GetCarving", "set": "SetCarving"},
        {"call": "public bool carveOnlyStationary { get; set; }",
         "get": "GetCarveOnlyStationary", "set": "SetCarveOnlyStationary"},
        {"call": "public float carvingMoveThreshold { get; set; }",
         "get": "GetMoveThreshold", "set": "SetMoveThreshold"},
        {"call": "public float carvingTimeToStationary { get; set; }",
         "get": "GetTimeToStationary", "set": "SetTimeToStationary"},
        {"call": "public NavMeshObstacleShape shape { get; set; }", "get": "GetShape", "set": "SetShape"},
        {"call": "void INTERNAL_get_center(out Vector3 value)", "forward": "GetCenter"},
        {"call": "void INTERNAL_set_center(ref Vector3 value)", "forward": "SetCenter"},
        # The script's size is twice the stored extents.
        "void INTERNAL_get_size(out Vector3 value)",
        # The script's size is twice the stored extents.
        "void INTERNAL_set_size(ref Vector3 value)",
        {"call": "internal void FitExtents()", "forward": "FitExtents"},
    ],
}
