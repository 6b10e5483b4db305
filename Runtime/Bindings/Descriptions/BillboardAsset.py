# The shape, size, images and material of a camera-facing stand-in for a distant object.
CLASS = {
    "registrar": "BillboardRenderer",
    "managed": "VeltoEngine.BillboardAsset",
    "wraps": "BillboardAsset",
    "header": "Runtime/Meshes/Billboards/BillboardAsset.h",
    "order": 0,
    "calls": [
        {"call": "public float width { get; set; }", "get": "GetWidth", "set": "SetWidth"},
        {"call": "public float height { get; set; }", "get": "GetHeight", "set": "SetHeight"},
        {"call": "public float bottom { get; set; }", "get": "GetBottom", "set": "SetBottom"},
        {"call": "public int imageCount { get; }", "get": "GetNumImages"},
        {"call": "public int vertexCount { get; }", "get": "GetNumVertices"},
        {"call": "public int indexCount { get; }", "get": "GetNumIndices"},
        # Stores the material by its instance id, so one not loaded yet can be named.
        {"call": "public Material material { get; set; }", "get": "GetMaterial().Resolve"},
        # Builds the billboard's render mesh into the script's mesh.
        "internal void MakeRenderMesh(Mesh mesh, float widthScale, float heightScale, float rotation)",
        # Writes the billboard's shader properties for the camera into the script's block.
        "internal void MakeMaterialProperties(MaterialPropertyBlock properties, Camera camera)",
        # Builds the billboard's preview mesh into the script's mesh.
        "internal void MakePreviewMesh(Mesh mesh)",
    ],
}
