# The renderer component all renderers share: flags, materials, lightmaps, probes, sorting and the
# per-renderer property overrides.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.Renderer",
    "wraps": "Renderer",
    "header": "Runtime/Meshes/Renderers/Renderer.h",
    "order": 20,
    "calls": [
        # Resolves the stored root reference; the setter stores the script's reference by id.
        "internal Transform staticBatchRootTransform { get; set; }",
        {"call": "internal int staticBatchIndex { get; }", "get": "GetStaticBatchIndex"},
        # Grows the material slots to the index first.
        "internal void SetSubsetIndex(int index, int subSetIndexForMaterial)",
        # Answers whether the renderer has a static batch index.
        "public bool isPartOfStaticBatch { get; }",
        {"call": "void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value)", "forward": "GetWorldToLocalMatrix"},
        {"call": "void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value)", "forward": "GetLocalToWorldMatrix"},
        {"call": "public bool enabled { get; set; }", "get": "GetEnabled", "set": "SetEnabled"},
        # The setter keeps the script's low 8 bits.
        {"call": "public VeltoEngine.Rendering.ShadowCastingMode shadowCastingMode { get; set; }", "get": "GetShadowCastingMode"},
        # Maps the flag to and from the shadow casting mode.
        "public bool castShadows { get; set; }",
        {"call": "public bool receiveShadows { get; set; }", "get": "GetReceiveShadows", "set": "SetReceiveShadows"},
        # The setter puts the material in the first slot, adding one when there is none.
        {"call": "public Material material { get; set; }", "get": "GetAndAssignInstantiatedMaterial(0, false)"},
        # The setter puts the material in the first slot, adding one when there is none.
        "public Material sharedMaterial { get; set; }",
        # Copies between the renderer's slots and a managed material array.
        "public Material[] materials { get; set; }",
        # Copies between the renderer's slots and a managed material array.
        "public Material[] sharedMaterials { get; set; }",
        # Computes the renderer's world bounds.
        "void INTERNAL_get_bounds(out Bounds value)",
        {"call": "public int lightmapIndex { get; set; }", "get": "GetLightmapIndexInt(kStaticLightmap)", "set": "SetLightmapIndexInt(value, kStaticLightmap)"},
        {"call": "public int realtimeLightmapIndex { get; set; }", "get": "GetLightmapIndexInt(kDynamicLightmap)", "set": "SetLightmapIndexInt(value, kDynamicLightmap)"},
        {"call": "void INTERNAL_get_lightmapScaleOffset(out Vector4 value)", "forward": "GetLightmapST(kStaticLightmap)"},
        {"call": "void INTERNAL_set_lightmapScaleOffset(ref Vector4 value)", "forward": "SetLightmapST(value, kStaticLightmap)"},
        {"call": "void INTERNAL_get_realtimeLightmapScaleOffset(out Vector4 value)", "forward": "GetLightmapST(kDynamicLightmap)"},
        {"call": "void INTERNAL_set_realtimeLightmapScaleOffset(ref Vector4 value)", "forward": "SetLightmapST(value, kDynamicLightmap)"},
        {"call": "public bool isVisible { get; }", "get": "IsVisibleInScene"},
        # Maps the flag to and from the light probe usage.
        "public bool useLightProbes { get; set; }",
        # Resolves the stored anchor reference; the setter stores the script's reference by id.
        "public Transform probeAnchor { get; set; }",
        {"call": "public VeltoEngine.Rendering.ReflectionProbeUsage reflectionProbeUsage { get; set; }",
         "get": "GetReflectionProbeUsage", "set": "SetReflectionProbeUsage"},
        # Copies the script's block, a null one clearing the overrides.
        "public void SetPropertyBlock(MaterialPropertyBlock properties)",
        # Copies the overrides into the script's block.
        "public void GetPropertyBlock(MaterialPropertyBlock dest)",
        {"call": "public string sortingLayerName { get; set; }", "get": "GetSortingLayerName", "set": "SetSortingLayerName"},
        {"call": "public int sortingLayerID { get; set; }", "get": "GetSortingLayerID", "set": "SetSortingLayerID"},
        # The order is 16 bits wide: larger values wrap as the stored field does.
        {"call": "public int sortingOrder { get; set; }", "get": "GetSortingOrder", "set": "SetSortingOrder"},
        # Fills the script's list with the probes the renderer's bounds reflect.
        "void GetClosestReflectionProbesInternal(object result)",
    ],
}
