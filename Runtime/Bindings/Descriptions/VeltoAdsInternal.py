# No advertising network runs here: the calls that would reach one do nothing or answer false.
CLASS = {
    "registrar": "VeltoAdsInternal",
    "module": True,
    "managed": "VeltoEngine.Advertisements.VeltoAdsInternal",
    "calls": [
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static void RegisterNative()",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static void Init(string gameId, bool testModeEnabled, string gameObjectName)",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static bool Show(string zoneId, string rewardItemKey, string options)",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static bool CanShowAds(string zoneId)",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static void SetLogLevel(int logLevel)",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public static void SetCampaignDataURL(string url)",
    ],
}
