# The stereo module's settings for scripts: registered by the module's internal-call callback.
CLASS = {
    "registrar": "VR",
    "module": True,
    "managed": "VeltoEngine.VR.VRSettings",
    "order": 0,
    "calls": [
        # The VR device may be missing: reads its neutral value then.
        "public static bool enabled { get; set; }",
        # The VR device may be missing: reads its neutral value then.
        "public static bool showDeviceView { get; set; }",
        # The VR device may be missing: reads as 1 then.
        "public static float renderScale { get; set; }",
        # The VR device may be missing: reads its neutral value then.
        "public static VRDeviceType loadedDevice { get; set; }",
    ],
}
