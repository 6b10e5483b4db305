# The terrain data asset: its users, heights, splat maps, details and trees.
CLASS = {
    "registrar": "TerrainData",
    "module": True,
    "managed": "VeltoEngine.TerrainData",
    "wraps": "TerrainData",
    "header": "Modules/Terrain/TerrainData.h",
    "order": 0,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "static void Internal_Create([Writable] TerrainData terrainData)",
        {"call": "internal bool HasUser(GameObject user)", "forward": "HasUser"},
        {"call": "internal void AddUser(GameObject user)", "forward": "AddUser"},
        {"call": "internal void RemoveUser(GameObject user)", "forward": "RemoveUser"},
        {"call": "public int heightmapWidth { get; }", "get": "GetHeightmap().GetWidth"},
        {"call": "public int heightmapHeight { get; }", "get": "GetHeightmap().GetDepth"},
        {"call": "public int heightmapResolution { get; set; }", "get": "GetHeightmap().GetWidth", "set": "GetHeightmap().SetResolution"},
        {"call": "void INTERNAL_get_heightmapScale(out Vector3 value)", "forward": "GetHeightmap().GetScale"},
        {"call": "void INTERNAL_get_size(out Vector3 value)", "forward": "GetHeightmap().GetSize"},
        {"call": "void INTERNAL_set_size(ref Vector3 value)", "forward": "GetHeightmap().SetSize"},
        {"call": "public float thickness { get; set; }", "get": "GetHeightmap().GetThickness", "set": "GetHeightmap().SetThickness"},
        {"call": "public float GetHeight(int x, int y)", "forward": "GetHeightmap().GetHeight"},
        {"call": "public float GetInterpolatedHeight(float x, float y)", "forward": "GetHeightmap().GetInterpolatedHeight"},
        # Checks its arguments and raises the exception scripts expect.
        "public float[,] GetHeights(int xBase, int yBase, int width, int height)",
        # Converts the engine's records to or from their managed form.
        "void Internal_SetHeights(int xBase, int yBase, int width, int height, float[,] heights)",
        # Converts the engine's records to or from their managed form.
        "void Internal_SetHeightsDelayLOD(int xBase, int yBase, int width, int height, float[,] heights)",
        {"call": "public float GetSteepness(float x, float y)", "forward": "GetHeightmap().GetSteepness"},
        {"call": "static void INTERNAL_CALL_GetInterpolatedNormal(TerrainData self, float x, float y, out Vector3 value)", "forward": "GetHeightmap().GetInterpolatedNormal"},
        # A class-wide rule, asked of a live terrain data only.
        "internal int GetAdjustedSize(int size)",
        {"call": "public float wavingGrassStrength { get; set; }",
         "get": "GetDetailDatabase().m_WavingGrassStrength", "set": "GetDetailDatabase().m_WavingGrassStrength"},
        {"call": "public float wavingGrassAmount { get; set; }",
         "get": "GetDetailDatabase().m_WavingGrassAmount", "set": "GetDetailDatabase().m_WavingGrassAmount"},
        {"call": "public float wavingGrassSpeed { get; set; }",
         "get": "GetDetailDatabase().m_WavingGrassSpeed", "set": "GetDetailDatabase().m_WavingGrassSpeed"},
        {"call": "void INTERNAL_get_wavingGrassTint(out Color value)",
         "forward": "GetDetailDatabase().m_WavingGrassTint"},
        {"call": "void INTERNAL_set_wavingGrassTint(ref Color value)",
         "forward": "GetDetailDatabase().m_WavingGrassTint"},
        # The detail resolution: patches times samples per patch.
        "public int detailWidth { get; }",
        # The detail resolution: patches times samples per patch.
        "public int detailHeight { get; }",
        # The detail resolution: patches times samples per patch.
        "public int detailResolution { get; }",
        {"call": "public void SetDetailResolution(int detailResolution, int resolutionPerPatch)", "forward": "GetDetailDatabase().SetDetailResolution"},
        {"call": "public int detailResolutionPerPatch { get; }", "get": "GetDetailDatabase().m_PatchSamples"},
        {"call": "internal void ResetDirtyDetails()", "forward": "GetDetailDatabase().ResetDirtyDetails"},
        # Refreshes both the detail and the tree prototypes.
        "public void RefreshPrototypes()",
        # Converts the engine's records to or from their managed form.
        "public DetailPrototype[] detailPrototypes { get; set; }",
        # Converts a managed array or list.
        "public int[] GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight)",
        # Checks its arguments and raises the exception scripts expect.
        "public int[,] GetDetailLayer(int xBase, int yBase, int width, int height, int layer)",
        # Converts the engine's records to or from their managed form.
        "void Internal_SetDetailLayer(int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, int[,] data)",
        # Get: converts a managed array or list; set: checks its arguments and raises the exception scripts expect.
        "public TreeInstance[] treeInstances { get; set; }",
        # Converts the engine's records to or from their managed form.
        "static void INTERNAL_CALL_GetTreeInstance(TerrainData self, int index, out TreeInstance instance)",
        # Converts the engine's records to or from their managed form.
        "static void INTERNAL_CALL_SetTreeInstance(TerrainData self, int index, ref TreeInstance instance)",
        {"call": "public int treeInstanceCount { get; }", "get": "GetTreeInstances().size()"},
        # Converts the engine's records to or from their managed form.
        "public TreePrototype[] treePrototypes { get; set; }",
        {"call": "internal void RemoveTreePrototype(int index)", "forward": "GetTreeDatabase().RemoveTreePrototype"},
        {"call": "public void RecalculateTreePositions()", "forward": "GetTreeDatabase().RecalculateTreePositions"},
        {"call": "internal void RemoveDetailPrototype(int index)", "forward": "GetDetailDatabase().RemoveDetailPrototype"},
        {"call": "internal bool NeedUpgradeScaledTreePrototypes()", "forward": "GetTreeDatabase().NeedUpgradeScaledPrototypes"},
        {"call": "internal void UpgradeScaledTreePrototype()",
         "forward": "GetTreeDatabase().m_PrototypesFromOldData = false"},
        {"call": "public int alphamapLayers { get; }", "get": "GetSplatDatabase().GetSplatPrototypes().size()"},
        # Checks its arguments and raises the exception scripts expect.
        "public float[,,] GetAlphamaps(int x, int y, int width, int height)",
        {"call": "public int alphamapResolution { get; set; }", "get": "GetSplatDatabase().GetAlphamapResolution", "set": "GetSplatDatabase().SetAlphamapResolution"},
        {"call": "public int alphamapWidth { get; }", "get": "GetSplatDatabase().GetAlphamapResolution"},
        {"call": "public int alphamapHeight { get; }", "get": "GetSplatDatabase().GetAlphamapResolution"},
        {"call": "public int baseMapResolution { get; set; }", "get": "GetSplatDatabase().GetBaseMapResolution", "set": "GetSplatDatabase().SetBaseMapResolution"},
        # Converts the engine's records to or from their managed form.
        "void Internal_SetAlphamaps(int x, int y, int width, int height, float[,,] map)",
        {"call": "internal void RecalculateBasemapIfDirty()", "forward": "GetSplatDatabase().RecalculateBasemapIfDirty"},
        {"call": "internal void SetBasemapDirty(bool dirty)", "forward": "GetSplatDatabase().SetBasemapDirty"},
        # An index outside the textures gives null.
        {"call": "internal Texture2D GetAlphamapTexture(int index)", "forward": "GetSplatDatabase().GetAlphaTexture"},
        {"call": "internal int alphamapTextureCount { get; }", "get": "GetSplatDatabase().GetAlphamapCount"},
        # Converts the engine's records to or from their managed form.
        "public SplatPrototype[] splatPrototypes { get; set; }",
        {"call": "internal void AddTree(ref TreeInstance tree)", "forward": "GetTreeDatabase().AddTree"},
        # Turns the script's Vector2 into the engine's vector and back.
        "static int INTERNAL_CALL_RemoveTrees(TerrainData self, ref Vector2 position, float radius, int prototypeIndex)",
    ],
}
