# Device and advertising identity for scripts; a missing text arrives as "".
CLASS = {
    "registrar": "VeltoAnalyticsManager",
    "module": True,
    "managed": "VeltoEngine.Analytics.VeltoAnalyticsManager",
    "calls": [
        "public static string veltoAdsId { get; }",
        "public static bool veltoAdsTrackingEnabled { get; }",
        "public static string deviceUniqueIdentifier { get; }",
    ],
}
