# The mesh of a mesh filter: its own instance or the shared one.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.MeshFilter",
    "wraps": "MeshFilter",
    "header": "Runtime/Meshes/Filter/MeshFilter.h",
    "order": 11,
    "calls": [
        {"call": "public Mesh mesh { get; set; }", "get": "GetInstantiatedMesh", "set": "SetInstantiatedMesh"},
        # Resolves the stored mesh reference; the setter stores the script's reference by id.
        "public Mesh sharedMesh { get; set; }",
    ],
}
