# No advertising network runs here: the calls that would reach one do nothing or answer false.
CLASS = {
    "registrar": "VeltoAdsInternal",
    "module": True,
    "managed": "VeltoEngine.Advertisements.VeltoAdsInternal",
    "calls": [
        "public static void RegisterNative()",
        "public static void Init(string gameId, bool testModeEnabled, string gameObjectName)",
        "public static bool Show(string zoneId, string rewardItemKey, string options)",
        "public static bool CanShowAds(string zoneId)",
        "public static void SetLogLevel(int logLevel)",
        "public static void SetCampaignDataURL(string url)",
    ],
}
