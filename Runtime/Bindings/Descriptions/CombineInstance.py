# The mesh a combine instance names by its instance id.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.CombineInstance",
    "kind": "struct",
    "order": 12,
    "calls": [
        # Finds the mesh of the id.
        "static Mesh InternalGetMesh(int instanceID)",
    ],
}
