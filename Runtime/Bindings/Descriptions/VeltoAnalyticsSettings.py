# The analytics settings of the connect settings in their slot.
CLASS = {
    "registrar": "VeltoAnalyticsSettings",
    "module": True,
    "managed": "VeltoEngine.Connect.VeltoAnalyticsSettings",
    "calls": [
        # The settings may not be loaded: then it reads false and writes nothing.
        "public static bool enabled { get; set; }",
        # The settings may not be loaded: then it reads false and writes nothing.
        "public static bool initializeOnStartup { get; set; }",
        # The settings may not be loaded: then it reads false and writes nothing.
        "public static bool testMode { get; set; }",
        # The service settings may be missing: read as off then.
        "public static string testEventUrl { get; set; }",
        # The service settings may be missing: read as off then.
        "public static string testConfigUrl { get; set; }",
    ],
}
