# The screen: its resolutions, size, full-screen state, orientations and sleep timeout.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.Screen",
    "order": 43,
    "calls": [
        # Copies the screen's resolutions into a managed structure array.
        "public static Resolution[] resolutions { get; }",
        # Reaches the screen manager only while it exists, reading the neutral value otherwise.
        "static void INTERNAL_get_currentResolution(out Resolution value)",
        # Reaches the screen manager only while it exists, reading the neutral value otherwise.
        "public static void SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate)",
        # Reaches the screen manager only while it exists, reading the neutral value otherwise.
        "public static int width { get; }",
        # Reaches the screen manager only while it exists, reading the neutral value otherwise.
        "public static int height { get; }",
        # Reaches the screen manager only while it exists, reading the neutral value otherwise.
        "public static float dpi { get; }",
        # Reaches the screen manager only while it exists, reading the neutral value otherwise.
        "public static bool fullScreen { get; set; }",
        # Reads and writes one orientation's autorotation flag.
        "public static bool autorotateToPortrait { get; set; }",
        # Reads and writes one orientation's autorotation flag.
        "public static bool autorotateToPortraitUpsideDown { get; set; }",
        # Reads and writes one orientation's autorotation flag.
        "public static bool autorotateToLandscapeLeft { get; set; }",
        # Reads and writes one orientation's autorotation flag.
        "public static bool autorotateToLandscapeRight { get; set; }",
        # Reaches the screen manager only while it exists, reading the neutral value otherwise.
        "public static ScreenOrientation orientation { get; set; }",
        # Reaches the screen manager only while it exists, reading the neutral value otherwise.
        "public static int sleepTimeout { get; set; }",
    ],
}
