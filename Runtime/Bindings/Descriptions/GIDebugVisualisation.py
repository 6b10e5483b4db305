# The global-illumination debug view has nothing to show in this player.
CLASS = {
    "registrar": "GIDebugVisualisation",
    "managed": "VeltoEngineInternal.GIDebugVisualisation",
    "calls": [
        # No global illumination debugging on the player: does nothing.
        "public static void ResetRuntimeInputTextures()",
        # No global illumination debugging on the player: does nothing.
        "public static void PlayCycleMode()",
        # No global illumination debugging on the player: does nothing.
        "public static void PauseCycleMode()",
        # No global illumination debugging on the player: does nothing.
        "public static void StopCycleMode()",
        # Fixed on the player: answers false.
        "public static bool cycleMode { get; }",
        # Fixed on the player: answers false.
        "public static bool pauseCycleMode { get; }",
        # Fixed on the player: answers 0.
        "public static GITextureType texType { get; set; }",
        # No global illumination debugging on the player: does nothing.
        "public static void CycleSkipInstances(int skip)",
        # No global illumination debugging on the player: does nothing.
        "public static void CycleSkipSystems(int skip)",
    ],
}
