# The global-illumination debug view has nothing to show in this player.
CLASS = {
    "registrar": "GIDebugVisualisation",
    "managed": "VeltoEngineInternal.GIDebugVisualisation",
    "calls": [
        "public static void ResetRuntimeInputTextures()",
        "public static void PlayCycleMode()",
        "public static void PauseCycleMode()",
        "public static void StopCycleMode()",
        "public static bool cycleMode { get; }",
        "public static bool pauseCycleMode { get; }",
        "public static GITextureType texType { get; set; }",
        "public static void CycleSkipInstances(int skip)",
        "public static void CycleSkipSystems(int skip)",
    ],
}
