# The disk cache of downloaded bundles: its budget, expiry and the versions it holds.
CLASS = {
    "registrar": "Caching",
    "managed": "VeltoEngine.Caching",
    "includes": ["Runtime/AssetBundles/BundleCache.h"],
    "calls": [
        "public static bool CleanCache()",
        {"call": "public static bool CleanNamedCache(string name)", "forward": "CachingManager::CleanCache"},
        "public static bool DeleteFromCache(string url)",
        "public static int GetVersionFromCache(string url)",
        "static bool INTERNAL_CALL_IsVersionCached(string url, ref Hash128 hash)",
        "static bool INTERNAL_CALL_MarkAsUsed(string url, ref Hash128 hash)",
        "public static CacheIndex[] index { get; }",
        "public static long spaceFree { get; }",
        "public static long maximumAvailableDiskSpace { get; set; }",
        "public static long spaceOccupied { get; }",
        "public static long spaceAvailable { get; }",
        "public static long spaceUsed { get; }",
        "public static int expirationDelay { get; set; }",
        {"call": "public static bool enabled { get; set; }", "get": "GetCachingManager().GetEnabled", "set": "GetCachingManager().SetEnabled"},
        {"call": "public static bool compressionEnabled { get; set; }", "get": "GetCachingManager().GetCompressionEnabled", "set": "GetCachingManager().SetCompressionEnabled"},
        {"call": "public static bool ready { get; }", "get": "GetCachingManager().GetIsReady"},
    ],
}
