# The analytics settings of the connect settings in their slot.
CLASS = {
    "registrar": "VeltoAnalyticsSettings",
    "module": True,
    "managed": "VeltoEngine.Connect.VeltoAnalyticsSettings",
    "calls": [
        # needs a field forward
        "public static bool enabled { get; set; }",
        # needs a field forward
        "public static bool initializeOnStartup { get; set; }",
        # needs a field forward
        "public static bool testMode { get; set; }",
        # The service settings may be missing: read as off then.
        "public static string testEventUrl { get; set; }",
        # The service settings may be missing: read as off then.
        "public static string testConfigUrl { get; set; }",
    ],
}
