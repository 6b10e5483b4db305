# Meshes built and read from scripts: vertex attributes, indices and sub-meshes, bounds, skinning
# data and blend shapes, and mesh combination.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.Mesh",
    "wraps": "Mesh",
    "header": "Runtime/Meshes/Mesh/Mesh.h",
    "order": 10,
    "calls": [
        # Creates the mesh and ties it to the script's new object.
        "static void Internal_Create([Writable] Mesh mono)",
        {"call": "public void Clear(bool keepVertexLayout)", "forward": "Clear"},
        {"call": "public bool isReadable { get; }", "get": "CanAccessFromScript"},
        {"call": "internal bool canAccess { get; }", "get": "CanAccessFromScript"},
        # Refuses a mesh scripts may not access and copies the channel to and from a managed array.
        "public Vector3[] vertices { get; set; }",
        # Refuses a mesh scripts may not access, then reads the script's list.
        "void SetVerticesInternal(object vertices)",
        # Refuses a mesh scripts may not access and copies the channel to and from a managed array.
        "public Vector3[] normals { get; set; }",
        # Refuses a mesh scripts may not access, then reads the script's list.
        "void SetNormalsInternal(object normals)",
        # Refuses a mesh scripts may not access and copies the channel to and from a managed array.
        "public Vector4[] tangents { get; set; }",
        # Refuses a mesh scripts may not access, then reads the script's list.
        "void SetTangentsInternal(object tangents)",
        # Copies the UV set to and from a managed array.
        "public Vector2[] uv { get; set; }",
        # Copies the UV set to and from a managed array.
        "public Vector2[] uv2 { get; set; }",
        # Copies the UV set to and from a managed array.
        "public Vector2[] uv3 { get; set; }",
        # Copies the UV set to and from a managed array.
        "public Vector2[] uv4 { get; set; }",
        # Reads the array behind a managed list.
        "static Array ExtractListData(object list)",
        # Checks the channel and dimension, then takes the script's array.
        "void SetUVsInternal(Array uvs, int channel, int dim, int arraySize)",
        # Checks the channel and that the array is long enough.
        "void GetUVsInternal(Array uvs, int channel, int dim)",
        # Checks the channel index and that the mesh has the channel.
        "bool CheckCanAccessUVChannel(int channel)",
        # Refuses a size the list's array cannot hold.
        "static void ResizeList(object list, int size)",
        {"call": "void INTERNAL_get_bounds(out Bounds value)", "forward": "GetBounds"},
        {"call": "void INTERNAL_set_bounds(ref Bounds value)", "forward": "SetBounds"},
        # Refuses a mesh scripts may not access and copies the channel to and from a managed array.
        "public Color[] colors { get; set; }",
        # Refuses a mesh scripts may not access, then reads the script's list.
        "void SetColorsInternal(object colors)",
        # Refuses a mesh scripts may not access and copies the channel to and from a managed array.
        "public Color32[] colors32 { get; set; }",
        # Refuses a mesh scripts may not access, then reads the script's list.
        "void SetColors32Internal(object colors)",
        # Refuses a mesh scripts may not access, naming it in the message.
        "public void RecalculateBounds()",
        # Refuses a mesh scripts may not access, naming it in the message.
        "public void RecalculateNormals()",
        # Meshes are laid out once on load here: does nothing.
        "public void Optimize()",
        # Copies the triangles to and from a managed array.
        "public int[] triangles { get; set; }",
        # Checks the submesh index, then copies its triangles.
        "public int[] GetTriangles(int submesh)",
        # Refuses a mesh scripts may not access, then takes the script's index array.
        "public void SetTriangles(int[] triangles, int submesh)",
        # Checks the submesh index and reads the script's list.
        "void SetTrianglesInternal(object triangles, int submesh)",
        # Checks the submesh index, then copies its indices.
        "public int[] GetIndices(int submesh)",
        # Refuses a mesh scripts may not access, then takes the script's index array.
        "public void SetIndices(int[] indices, MeshTopology topology, int submesh)",
        # Checks the submesh index first.
        "public MeshTopology GetTopology(int submesh)",
        {"call": "public int vertexCount { get; }", "get": "GetVertexCount"},
        # The setter logs a negative count and keeps the old one.
        {"call": "public int subMeshCount { get; set; }", "get": "GetSubMeshCount"},
        # Combines the script's instances into this mesh.
        "public void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes, bool useMatrices)",
        # Copies between the mesh's data and a managed structure array.
        "public BoneWeight[] boneWeights { get; set; }",
        # Copies between the mesh's data and a managed structure array.
        "public Matrix4x4[] bindposes { get; set; }",
        # Only for a mesh scripts may access.
        "public void MarkDynamic()",
        # Only for a mesh scripts may access.
        "public void UploadMeshData(bool markNoLongerReadable)",
        # Looks the shape up by name; none answers -1.
        "public int GetBlendShapeIndex(string blendShapeName)",
        {"call": "public int blendShapeCount { get; }", "get": "GetBlendShapeData().channels.size()"},
        # Checks the shape index first.
        "public string GetBlendShapeName(int shapeIndex)",
        # Checks the shape index first.
        "public int GetBlendShapeFrameCount(int shapeIndex)",
        # Checks the shape and frame indices first.
        "public float GetBlendShapeFrameWeight(int shapeIndex, int frameIndex)",
        # Checks the indices and the arrays' lengths, then fills them.
        "public void GetBlendShapeFrameVertices(int shapeIndex, int frameIndex, Vector3[] deltaVertices, Vector3[] deltaNormals, Vector3[] deltaTangents)",
        # Clears the mesh's writable blend shape data.
        "public void ClearBlendShapes()",
        # Checks the arrays' lengths against the mesh, then adds the frame.
        "public void AddBlendShapeFrame(string shapeName, float frameWeight, Vector3[] deltaVertices, Vector3[] deltaNormals, Vector3[] deltaTangents)",
    ],
}
