# The advertising settings as scripts see them; each call reads or writes the manager in its slot.
CLASS = {
    "registrar": "VeltoAds",
    "module": True,
    "managed": "VeltoEngine.Advertisements.VeltoAdsManager",
    "calls": [
        # The service settings may be missing: read as off then.
        "public static bool enabled { get; set; }",
        # The service settings may be missing: read as off then.
        "public static bool initializeOnStartup { get; set; }",
        # The service settings may be missing: read as off then.
        "public static bool testMode { get; set; }",
        # The service settings may be missing: read as off then.
        "public static bool IsPlatformEnabled(RuntimePlatform platform)",
        # The service settings may be missing: read as off then.
        "public static void SetPlatformEnabled(RuntimePlatform platform, bool value)",
        # The service settings may be missing: read as off then.
        "public static string GetGameId(RuntimePlatform platform)",
        # The service settings may be missing: read as off then.
        "public static void SetGameId(RuntimePlatform platform, string gameId)",
    ],
}
