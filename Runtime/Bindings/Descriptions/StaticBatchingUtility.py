# The two halves of static batching that scripts run: the combined vertices, then the indices.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.StaticBatchingUtility",
    "order": 13,
    "calls": [
        # Combines the instances' vertices into a new mesh.
        "static Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName)",
        # Combines the submeshes' indices into the mesh they were combined into.
        "static void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, [Writable] Mesh combinedMesh)",
    ],
}
