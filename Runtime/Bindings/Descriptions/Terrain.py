# The terrain component's settings, lightmaps, neighbours and heights, and the active terrains.
CLASS = {
    "registrar": "Terrains",
    "module": True,
    "managed": "VeltoEngine.Terrain",
    "wraps": "Terrain",
    "header": "Modules/Terrain/Terrain.h",
    "includes": ["Runtime/Camera/Scene/RendererType.h"],
    "order": 0,
    "calls": [
        {"call": "public TerrainRenderFlags editorRenderFlags { get; set; }", "get": "GetEditorRenderFlags", "set": "SetEditorRenderFlags"},
        # Stores the object by id, loaded or not.
        {"call": "public TerrainData terrainData { get; set; }", "get": "GetTerrainData"},
        {"call": "public float treeDistance { get; set; }", "get": "GetTreeDistance", "set": "SetTreeDistance"},
        {"call": "public float treeBillboardDistance { get; set; }", "get": "GetTreeBillboardDistance", "set": "SetTreeBillboardDistance"},
        {"call": "public float treeCrossFadeLength { get; set; }", "get": "GetTreeCrossFadeLength", "set": "SetTreeCrossFadeLength"},
        {"call": "public int treeMaximumFullLODCount { get; set; }", "get": "GetTreeMaximumFullLODCount", "set": "SetTreeMaximumFullLODCount"},
        {"call": "public float detailObjectDistance { get; set; }", "get": "GetDetailObjectDistance", "set": "SetDetailObjectDistance"},
        {"call": "public float detailObjectDensity { get; set; }", "get": "GetDetailObjectDensity", "set": "SetDetailObjectDensity"},
        {"call": "public bool collectDetailPatches { get; set; }", "get": "GetCollectDetailPatches", "set": "SetCollectDetailPatches"},
        {"call": "public float heightmapPixelError { get; set; }", "get": "GetHeightmapPixelError", "set": "SetHeightmapPixelError"},
        {"call": "public int heightmapMaximumLOD { get; set; }", "get": "GetHeightmapMaximumLOD", "set": "SetHeightmapMaximumLOD"},
        {"call": "public float basemapDistance { get; set; }", "get": "GetSplatMapDistance", "set": "SetSplatMapDistance"},
        # The getter stays by hand: a gone terrain answers -1, not 0.
        {"call": "public int lightmapIndex { get; set; }", "set": "SetLightmapIndex(value, kStaticLightmap)"},
        # The getter stays by hand: a gone terrain answers -1, not 0.
        {"call": "public int realtimeLightmapIndex { get; set; }", "set": "SetLightmapIndex(value, kDynamicLightmap)"},
        {"call": "void INTERNAL_get_lightmapScaleOffset(out Vector4 value)",
         "forward": "GetLightmapST(kStaticLightmap)"},
        {"call": "void INTERNAL_set_lightmapScaleOffset(ref Vector4 value)",
         "forward": "SetLightmapST(value, kStaticLightmap)"},
        {"call": "void INTERNAL_get_realtimeLightmapScaleOffset(out Vector4 value)",
         "forward": "GetLightmapST(kDynamicLightmap)"},
        {"call": "void INTERNAL_set_realtimeLightmapScaleOffset(ref Vector4 value)",
         "forward": "SetLightmapST(value, kDynamicLightmap)"},
        {"call": "public bool castShadows { get; set; }", "get": "GetCastShadows", "set": "SetCastShadows"},
        {"call": "public VeltoEngine.Rendering.ReflectionProbeUsage reflectionProbeUsage { get; set; }", "get": "GetReflectionProbeUsage", "set": "SetReflectionProbeUsage"},
        # Checks its arguments and raises the exception scripts expect.
        "void GetClosestReflectionProbesInternal(object result)",
        {"call": "public MaterialType materialType { get; set; }", "get": "GetMaterialType", "set": "SetMaterialType"},
        # Stores the object by id, loaded or not.
        {"call": "public Material materialTemplate { get; set; }", "get": "GetMaterialTemplate"},
        # Converts the colour between bytes and floats.
        "void INTERNAL_get_legacySpecular(out Color value)",
        # Converts the colour between bytes and floats.
        "void INTERNAL_set_legacySpecular(ref Color value)",
        {"call": "public float legacyShininess { get; set; }", "get": "GetLegacyShininess", "set": "SetLegacyShininess"},
        {"call": "public bool drawHeightmap { get; set; }", "get": "GetDrawHeightmap", "set": "SetDrawHeightmap"},
        {"call": "public bool drawTreesAndFoliage { get; set; }", "get": "GetDrawTreesAndFoliage", "set": "SetDrawTreesAndFoliage"},
        {"call": "static float INTERNAL_CALL_SampleHeight(Terrain self, ref Vector3 worldPosition)", "forward": "SampleHeight"},
        {"call": "public void ApplyDelayedHeightmapModification()", "forward": "ApplyDelayedHeightmapModification"},
        {"call": "static void INTERNAL_CALL_AddTreeInstance(Terrain self, ref TreeInstance instance)", "forward": "AddTreeInstance"},
        {"call": "public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)", "forward": "SetNeighbors"},
        {"call": "static void INTERNAL_CALL_GetPosition(Terrain self, out Vector3 value)", "forward": "GetPosition"},
        {"call": "public void Flush()", "forward": "Flush"},
        # Turns the script's Vector2 into the engine's vector and back.
        "static void INTERNAL_CALL_RemoveTrees(Terrain self, ref Vector2 position, float radius, int prototypeIndex)",
        # The terrain manager may be missing.
        "public static Terrain activeTerrain { get; }",
        # The terrain manager may be missing.
        "public static Terrain[] activeTerrains { get; }",
        # The terrain manager may be missing.
        "public static GameObject CreateTerrainGameObject(TerrainData assignTerrain)",
    ],
}
