# The scene's lightmaps, their mode and its light probes.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.LightmapSettings",
    "order": 44,
    "calls": [
        # Copies the lightmaps to and from new managed entries.
        "public static LightmapData[] lightmaps { get; set; }",
        # Fixed on the player: answers 0.
        "public static LightmapsModeLegacy lightmapsModeLegacy { get; set; }",
        # Reaches the lightmap settings only while they exist, answering the neutral value otherwise.
        "public static LightmapsMode lightmapsMode { get; set; }",
        # Reaches the lightmap settings only while they exist, answering the neutral value otherwise.
        "public static LightProbes lightProbes { get; set; }",
        # Restores the lightmap settings' defaults.
        "static void Reset()",
    ],
}
