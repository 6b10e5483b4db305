# The analytics settings of the connect settings in their slot.
CLASS = {
    "registrar": "VeltoAnalyticsSettings",
    "module": True,
    "managed": "VeltoEngine.Connect.VeltoAnalyticsSettings",
    "calls": [
        "public static bool enabled { get; set; }",
        "public static bool initializeOnStartup { get; set; }",
        "public static bool testMode { get; set; }",
        "public static string testEventUrl { get; set; }",
        "public static string testConfigUrl { get; set; }",
    ],
}
