# What scripts learn of the stereo device in use.
CLASS = {
    "registrar": "VR",
    "module": True,
    "managed": "VeltoEngine.VR.VRDevice",
    "order": 1,
    "calls": [
        "public static bool isPresent { get; }",
        "public static string family { get; }",
        "public static string model { get; }",
        "public static IntPtr GetNativePtr()",
    ],
}
