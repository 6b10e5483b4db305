# The skinned mesh renderer: its mesh, bones, bounds, baking and blend-shape weights.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.SkinnedMeshRenderer",
    "wraps": "SkinnedMeshRenderer",
    "header": "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h",
    "order": 22,
    "calls": [
        "public Transform[] bones { get; set; }",
        "public Transform rootBone { get; set; }",
        {"call": "public SkinQuality quality { get; set; }", "get": "GetQuality", "set": "SetQuality"},
        "public Mesh sharedMesh { get; set; }",
        {"call": "public bool updateWhenOffscreen { get; set; }",
         "get": "GetUpdateWhenOffscreen", "set": "SetUpdateWhenOffscreen"},
        "void INTERNAL_get_localBounds(out Bounds value)",
        "void INTERNAL_set_localBounds(ref Bounds value)",
        "public void BakeMesh(Mesh mesh)",
        "public float GetBlendShapeWeight(int index)",
        "public void SetBlendShapeWeight(int index, float value)",
    ],
}
