# The stereo module's settings for scripts: registered by the module's internal-call callback.
CLASS = {
    "registrar": "VR",
    "module": True,
    "managed": "VeltoEngine.VR.VRSettings",
    "order": 0,
    "calls": [
        "public static bool enabled { get; set; }",
        "public static bool showDeviceView { get; set; }",
        "public static float renderScale { get; set; }",
        "public static VRDeviceType loadedDevice { get; set; }",
    ],
}
