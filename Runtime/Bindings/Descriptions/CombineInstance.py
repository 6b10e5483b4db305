# The mesh a combine instance names by its instance id.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.CombineInstance",
    "kind": "struct",
    "order": 12,
    "calls": [
        "static Mesh InternalGetMesh(int instanceID)",
    ],
}
