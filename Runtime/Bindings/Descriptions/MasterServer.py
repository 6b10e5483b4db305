# The master-server client's static API: where the master server is, host registration and the
# host list.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.MasterServer",
    "order": 6,
    "calls": [
        "public static string ipAddress { get; set; }",
        "public static int port { get; set; }",
        "public static void RequestHostList(string gameTypeName)",
        "public static HostData[] PollHostList()",
        "public static void RegisterHost(string gameTypeName, string gameName, string comment)",
        "public static void UnregisterHost()",
        "public static void ClearHostList()",
        "public static int updateRate { get; set; }",
        "public static bool dedicatedServer { get; set; }",
    ],
}
