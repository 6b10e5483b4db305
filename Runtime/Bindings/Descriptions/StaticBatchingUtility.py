# The two halves of static batching that scripts run: the combined vertices, then the indices.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.StaticBatchingUtility",
    "order": 13,
    "calls": [
        "static Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName)",
        "static void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, [Writable] Mesh combinedMesh)",
    ],
}
