# The skinned mesh renderer: its mesh, bones, bounds, baking and blend-shape weights.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.SkinnedMeshRenderer",
    "wraps": "SkinnedMeshRenderer",
    "header": "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h",
    "order": 22,
    "calls": [
        # Copies the bones to and from a managed array.
        "public Transform[] bones { get; set; }",
        # Resolves the stored bone reference; the setter stores the bone by id, none for a destroyed one.
        "public Transform rootBone { get; set; }",
        {"call": "public SkinQuality quality { get; set; }", "get": "GetQuality", "set": "SetQuality"},
        {"call": "public Mesh sharedMesh { get; set; }", "get": "GetMesh", "set": "SetMesh"},
        {"call": "public bool updateWhenOffscreen { get; set; }",
         "get": "GetUpdateWhenOffscreen", "set": "SetUpdateWhenOffscreen"},
        # The renderer fills the bounds it is handed.
        "void INTERNAL_get_localBounds(out Bounds value)",
        {"call": "void INTERNAL_set_localBounds(ref Bounds value)", "forward": "SetLocalAABB"},
        # Skins the mesh now into the script's mesh.
        "public void BakeMesh(Mesh mesh)",
        {"call": "public float GetBlendShapeWeight(int index)", "forward": "GetBlendShapeWeight"},
        {"call": "public void SetBlendShapeWeight(int index, float value)", "forward": "SetBlendShapeWeight"},
    ],
}
