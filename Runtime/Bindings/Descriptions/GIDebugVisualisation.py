# The global-illumination debug view has nothing to show in this player.
CLASS = {
    "registrar": "GIDebugVisualisation",
    "managed": "VeltoEngineInternal.GIDebugVisualisation",
    "calls": [
        "public static void ResetRuntimeInputTextures()",
        "public static void PlayCycleMode()",
        "public static void PauseCycleMode()",
        "public static void StopCycleMode()",
        # Fixed on the player: answers false.
        "public static bool cycleMode { get; }",
        # Fixed on the player: answers false.
        "public static bool pauseCycleMode { get; }",
        # Fixed on the player: answers 0.
        "public static GITextureType texType { get; set; }",
        "public static void CycleSkipInstances(int skip)",
        "public static void CycleSkipSystems(int skip)",
    ],
}
