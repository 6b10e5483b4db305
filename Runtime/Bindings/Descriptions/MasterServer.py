# The master-server client's static API: where the master server is, host registration and the
# host list.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.MasterServer",
    "order": 6,
    "calls": [
        # The master server interface may be missing: reads the neutral value then.
        "public static string ipAddress { get; set; }",
        # The master server interface may be missing: reads the neutral value then.
        "public static int port { get; set; }",
        # The master server interface may be missing: reads the neutral value then.
        "public static void RequestHostList(string gameTypeName)",
        # The master server interface may be missing: reads the neutral value then.
        "public static HostData[] PollHostList()",
        # The master server interface may be missing: reads the neutral value then.
        "public static void RegisterHost(string gameTypeName, string gameName, string comment)",
        # The master server interface may be missing: reads the neutral value then.
        "public static void UnregisterHost()",
        # The master server interface may be missing: reads the neutral value then.
        "public static void ClearHostList()",
        # The master server interface may be missing: reads the neutral value then.
        "public static int updateRate { get; set; }",
        # The master server interface may be missing: reads the neutral value then.
        "public static bool dedicatedServer { get; set; }",
    ],
}
