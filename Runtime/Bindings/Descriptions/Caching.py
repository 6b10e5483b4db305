# The disk cache of downloaded bundles: its budget, expiry and the versions it holds.
CLASS = {
    "registrar": "Caching",
    "managed": "VeltoEngine.Caching",
    "includes": ["Runtime/AssetBundles/BundleCache.h"],
    "calls": [
        # Works on the cache downloads use now.
        "public static bool CleanCache()",
        {"call": "public static bool CleanNamedCache(string name)", "forward": "CachingManager::CleanCache"},
        # Fixed on the player: answers false.
        "public static bool DeleteFromCache(string url)",
        # Fixed on the player: answers -1.
        "public static int GetVersionFromCache(string url)",
        # Reads the address as UTF-8.
        "static bool INTERNAL_CALL_IsVersionCached(string url, ref Hash128 hash)",
        # Reads the address as UTF-8.
        "static bool INTERNAL_CALL_MarkAsUsed(string url, ref Hash128 hash)",
        # Describes every cache in a managed structure array.
        "public static CacheIndex[] index { get; }",
        # Works on the cache downloads use now.
        "public static long spaceFree { get; }",
        # Works on the cache downloads use now.
        "public static long maximumAvailableDiskSpace { get; set; }",
        # Works on the cache downloads use now.
        "public static long spaceOccupied { get; }",
        # Works on the cache downloads use now.
        "public static long spaceAvailable { get; }",
        # Works on the cache downloads use now.
        "public static long spaceUsed { get; }",
        # Works on the cache downloads use now.
        "public static int expirationDelay { get; set; }",
        {"call": "public static bool enabled { get; set; }", "get": "GetCachingManager().GetEnabled", "set": "GetCachingManager().SetEnabled"},
        {"call": "public static bool compressionEnabled { get; set; }", "get": "GetCachingManager().GetCompressionEnabled", "set": "GetCachingManager().SetCompressionEnabled"},
        {"call": "public static bool ready { get; }", "get": "GetCachingManager().GetIsReady"},
    ],
}
