# The quality levels: the current level's shadow, texture, LOD and frame settings.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.QualitySettings",
    "order": 43,
    "calls": [
        # Copies the level names into a managed string array.
        "public static string[] names { get; }",
        # Reaches the quality settings only while they exist, answering 0 otherwise.
        "public static int GetQualityLevel()",
        # Reaches the quality settings only while they exist.
        "public static void SetQualityLevel(int index, bool applyExpensiveChanges)",
        # Reaches the quality settings only while they exist, answering 0 otherwise.
        "public static QualityLevel currentLevel { get; set; }",
        # Selects the level above the current one, while the quality settings exist.
        "public static void IncreaseLevel(bool applyExpensiveChanges)",
        # Selects the level below the current one, while the quality settings exist.
        "public static void DecreaseLevel(bool applyExpensiveChanges)",
        # Reads the current level and writes through the settings, while they exist.
        "public static int pixelLightCount { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static ShadowProjection shadowProjection { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static int shadowCascades { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static float shadowDistance { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static float shadowNearPlaneOffset { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static float shadowCascade2Split { get; set; }",
        # Reaches the quality settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_get_shadowCascade4Split(out Vector3 value)",
        # Reaches the quality settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_set_shadowCascade4Split(ref Vector3 value)",
        # Reads the current level and writes through the settings, while they exist.
        "public static int masterTextureLimit { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static AnisotropicFiltering anisotropicFiltering { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static float lodBias { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static int maximumLODLevel { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static int particleRaycastBudget { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static bool softVegetation { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static bool realtimeReflectionProbes { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static bool billboardsFaceCameraPosition { get; set; }",
        # 0 before a graphics device exists.
        "public static int maxQueuedFrames { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static int vSyncCount { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static int antiAliasing { get; set; }",
        # Reaches the player settings only while they exist, answering the neutral value otherwise.
        "public static ColorSpace desiredColorSpace { get; }",
        # Reaches the player settings only while they exist, answering the neutral value otherwise.
        "public static ColorSpace activeColorSpace { get; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static BlendWeights blendWeights { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static int asyncUploadTimeSlice { get; set; }",
        # Reads the current level and writes through the settings, while they exist.
        "public static int asyncUploadBufferSize { get; set; }",
    ],
}
