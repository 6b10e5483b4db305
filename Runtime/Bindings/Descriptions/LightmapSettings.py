# The scene's lightmaps, their mode and its light probes.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.LightmapSettings",
    "order": 44,
    "calls": [
        "public static LightmapData[] lightmaps { get; set; }",
        "public static LightmapsModeLegacy lightmapsModeLegacy { get; set; }",
        "public static LightmapsMode lightmapsMode { get; set; }",
        "public static LightProbes lightProbes { get; set; }",
        "static void Reset()",
    ],
}
