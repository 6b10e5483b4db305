# The shape, size, images and material of a camera-facing stand-in for a distant object.
CLASS = {
    "registrar": "BillboardRenderer",
    "managed": "VeltoEngine.BillboardAsset",
    "wraps": "BillboardAsset",
    "header": "Runtime/Meshes/Billboards/BillboardAsset.h",
    "order": 0,
    "calls": [
        "public float width { get; set; }",
        "public float height { get; set; }",
        "public float bottom { get; set; }",
        "public int imageCount { get; }",
        "public int vertexCount { get; }",
        "public int indexCount { get; }",
        "public Material material { get; set; }",
        "internal void MakeRenderMesh(Mesh mesh, float widthScale, float heightScale, float rotation)",
        "internal void MakeMaterialProperties(MaterialPropertyBlock properties, Camera camera)",
        "internal void MakePreviewMesh(Mesh mesh)",
    ],
}
