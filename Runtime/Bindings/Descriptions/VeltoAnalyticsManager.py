# Device and advertising identity for scripts; a missing text arrives as "".
CLASS = {
    "registrar": "VeltoAnalyticsManager",
    "module": True,
    "managed": "VeltoEngine.Analytics.VeltoAnalyticsManager",
    "calls": [
        # The service settings may be missing: read as off then.
        "public static string veltoAdsId { get; }",
        # The service settings may be missing: read as off then.
        "public static bool veltoAdsTrackingEnabled { get; }",
        # The service settings may be missing: read as off then.
        "public static string deviceUniqueIdentifier { get; }",
    ],
}
