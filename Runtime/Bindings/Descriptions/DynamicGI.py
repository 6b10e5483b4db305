# Real-time global illumination does not run in this player: the settings read as neutral values.
CLASS = {
    "registrar": "DynamicGI",
    "managed": "VeltoEngine.DynamicGI",
    "calls": [
        # Fixed on the player: answers 0.0f.
        "public static float indirectScale { get; set; }",
        # Fixed on the player: answers 0.0f.
        "public static float updateThreshold { get; set; }",
        # No realtime global illumination on the player: does nothing.
        "static void INTERNAL_CALL_SetEmissive(Component renderer, ref Color color)",
        # No realtime global illumination on the player: does nothing.
        "public static void UpdateMaterialsForRenderer(Component renderer)",
        # No realtime global illumination on the player: does nothing.
        "static void INTERNAL_CALL_UpdateMaterialsForTerrain(Component terrain, ref Rect uvBounds)",
        # Rebuilds the ambient probe while the render settings exist.
        "public static void UpdateEnvironment()",
        # Fixed on the player: answers false.
        "public static bool synchronousMode { get; set; }",
    ],
}
