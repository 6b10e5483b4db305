# The screen: its resolutions, size, full-screen state, orientations and sleep timeout.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.Screen",
    "order": 43,
    "calls": [
        "public static Resolution[] resolutions { get; }",
        "static void INTERNAL_get_currentResolution(out Resolution value)",
        "public static void SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate)",
        "public static int width { get; }",
        "public static int height { get; }",
        "public static float dpi { get; }",
        "public static bool fullScreen { get; set; }",
        "public static bool autorotateToPortrait { get; set; }",
        "public static bool autorotateToPortraitUpsideDown { get; set; }",
        "public static bool autorotateToLandscapeLeft { get; set; }",
        "public static bool autorotateToLandscapeRight { get; set; }",
        "public static ScreenOrientation orientation { get; set; }",
        "public static int sleepTimeout { get; set; }",
    ],
}
