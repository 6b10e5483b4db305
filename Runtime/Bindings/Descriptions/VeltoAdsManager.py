# The advertising settings as scripts see them; each call reads or writes the manager in its slot.
CLASS = {
    "registrar": "VeltoAds",
    "module": True,
    "managed": "VeltoEngine.Advertisements.VeltoAdsManager",
    "calls": [
        "public static bool enabled { get; set; }",
        "public static bool initializeOnStartup { get; set; }",
        "public static bool testMode { get; set; }",
        "public static bool IsPlatformEnabled(RuntimePlatform platform)",
        "public static void SetPlatformEnabled(RuntimePlatform platform, bool value)",
        "public static string GetGameId(RuntimePlatform platform)",
        "public static void SetGameId(RuntimePlatform platform, string gameId)",
    ],
}
