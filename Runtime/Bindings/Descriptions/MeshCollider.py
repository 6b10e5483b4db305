CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.MeshCollider",
    "wraps": "MeshCollider",
    "header": "Modules/Physics/MeshCollider.h",
    "order": 6,
    "calls": [
        # Get: resolves its reference to the wrapper of the right class; set: stores the object by id, loaded or not.
        "public Mesh sharedMesh { get; set; }",
        {"call": "public bool convex { get; set; }", "set": "SetConvex", "get": "GetConvex"},
    ],
}
