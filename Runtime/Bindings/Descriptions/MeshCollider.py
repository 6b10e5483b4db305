CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.MeshCollider",
    "wraps": "MeshCollider",
    "header": "Modules/Physics/MeshCollider.h",
    "order": 6,
    "calls": [
        "public Mesh sharedMesh { get; set; }",
        {"call": "public bool convex { get; set; }", "set": "SetConvex", "get": "GetConvex"},
    ],
}
