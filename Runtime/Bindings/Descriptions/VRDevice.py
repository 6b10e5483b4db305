# What scripts learn of the stereo device in use.
CLASS = {
    "registrar": "VR",
    "module": True,
    "managed": "VeltoEngine.VR.VRDevice",
    "order": 1,
    "calls": [
        # The VR device may be missing: reads its neutral value then.
        "public static bool isPresent { get; }",
        # The VR device may be missing: reads its neutral value then.
        "public static string family { get; }",
        # The VR device may be missing: reads its neutral value then.
        "public static string model { get; }",
        # The VR device may be missing: reads its neutral value then.
        "public static IntPtr GetNativePtr()",
    ],
}
