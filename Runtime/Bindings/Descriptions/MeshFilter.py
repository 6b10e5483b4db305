# The mesh of a mesh filter: its own instance or the shared one.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.MeshFilter",
    "wraps": "MeshFilter",
    "header": "Runtime/Meshes/Filter/MeshFilter.h",
    "order": 11,
    "calls": [
        "public Mesh mesh { get; set; }",
        "public Mesh sharedMesh { get; set; }",
    ],
}
