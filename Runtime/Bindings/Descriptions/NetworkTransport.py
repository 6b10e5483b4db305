# The UDP transport's static operations; the transport module registers them itself.
CLASS = {
    "registrar": "VNETworking",
    "module": True,
    "assembly": "VeltoEngine.Networking",
    "managed": "VeltoEngine.Networking.NetworkTransport",
    "order": 4,
    "calls": [
        "static void InitWithNoParameters()",
        "static void InitWithParameters(GlobalConfigInternal config)",
        "public static void Shutdown()",
        "public static void AddSceneId(int id)",
        "public static int GetNextSceneId()",
        "public static int GetMaxPacketSize()",
        "public static bool IsStarted { get; }",
        "static bool SendWrapper(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error)",
    ],
}
