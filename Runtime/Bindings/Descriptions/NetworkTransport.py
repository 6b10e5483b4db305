# The UDP transport's static operations; the transport module registers them itself.
CLASS = {
    "registrar": "VNETworking",
    "module": True,
    "assembly": "VeltoEngine.Networking",
    "managed": "VeltoEngine.Networking.NetworkTransport",
    "calls": [
        "static void InitWithNoParameters()",
        "public static void Shutdown()",
        "public static void AddSceneId(int id)",
        "public static int GetNextSceneId()",
        "public static bool IsStarted { get; }",
        "static bool SendWrapper(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error)",
    ],
}
