# Real-time global illumination does not run in this player: the settings read as neutral values.
CLASS = {
    "registrar": "DynamicGI",
    "managed": "VeltoEngine.DynamicGI",
    "calls": [
        "public static float indirectScale { get; set; }",
        "public static float updateThreshold { get; set; }",
        "static void INTERNAL_CALL_SetEmissive(Component renderer, ref Color color)",
        "public static void UpdateMaterialsForRenderer(Component renderer)",
        "static void INTERNAL_CALL_UpdateMaterialsForTerrain(Component terrain, ref Rect uvBounds)",
        "public static void UpdateEnvironment()",
        "public static bool synchronousMode { get; set; }",
    ],
}
