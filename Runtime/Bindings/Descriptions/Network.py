# The legacy networking's static API: the network manager's life cycle, players, view ids, RPC
# buffer, groups and the addresses of the services it talks to.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.Network",
    "order": 4,
    "includes": ["Modules/Networking/LocalAddresses.h"],
    "calls": [
        # The network manager may be missing: answers its failure value then.
        "public static NetworkConnectionError InitializeServer(int connections, int listenPort, bool useNat)",
        # An old name: calls the newer binding.
        "static NetworkConnectionError Internal_InitializeServerDeprecated(int connections, int listenPort)",
        # The network manager may be missing: reads the neutral value then.
        "public static string incomingPassword { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static NetworkLogLevel logLevel { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static void InitializeSecurity()",
        # The network manager may be missing: answers its failure value then.
        "static NetworkConnectionError Internal_ConnectToSingleIP(string IP, int remotePort, int localPort, string password)",
        # The network manager may be missing: answers its failure value then.
        "static NetworkConnectionError Internal_ConnectToGuid(string guid, string password)",
        # The network manager may be missing: answers its failure value then.
        "static NetworkConnectionError Internal_ConnectToIPs(string[] IP, int remotePort, int localPort, string password)",
        # The network manager may be missing: reads the neutral value then.
        "public static void Disconnect(int timeout)",
        # The network manager may be missing: reads the neutral value then.
        "static void CloseConnection(int target, bool sendDisconnectionNotification)",
        # The network manager may be missing: reads the neutral value then.
        "public static NetworkPlayer[] connections { get; }",
        # The network manager may be missing: answers -1 then.
        "static int Internal_GetPlayer()",
        # The network manager may be missing: reads the neutral value then.
        "static void Internal_AllocateViewID(out NetworkViewID viewID)",
        # Checks its object argument and raises for a null one.
        "static Object INTERNAL_CALL_Instantiate(Object prefab, ref Vector3 position, ref Quaternion rotation, int group)",
        # The network manager may be missing: reads the neutral value then.
        "static void INTERNAL_CALL_Destroy(ref NetworkViewID viewID)",
        # The network manager may be missing: reads the neutral value then.
        "static void DestroyPlayerObjects(int playerID)",
        # The network manager may be missing: reads the neutral value then.
        "static void INTERNAL_CALL_Internal_RemoveRPCs(int playerIndex, ref NetworkViewID viewID, uint channelMask)",
        # The network manager may be missing: reads the neutral value then.
        "public static bool isClient { get; }",
        # The network manager may be missing: reads the neutral value then.
        "public static bool isServer { get; }",
        # The network manager may be missing: reads the neutral value then.
        "public static NetworkPeerType peerType { get; }",
        # The network manager may be missing: reads the neutral value then.
        "public static void SetLevelPrefix(int prefix)",
        # The network manager may be missing: answers -1 then.
        "static int GetLastPing(int player)",
        # The network manager may be missing: answers -1 then.
        "static int GetAveragePing(int player)",
        # The network manager may be missing: reads the neutral value then.
        "public static float sendRate { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static bool isMessageQueueRunning { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "static void SetReceivingEnabled(int player, int group, bool enabled)",
        # The network manager may be missing: reads the neutral value then.
        "static void Internal_SetSendingGlobal(int group, bool enabled)",
        # The network manager may be missing: reads the neutral value then.
        "static void Internal_SetSendingSpecific(int player, int group, bool enabled)",
        # The network manager may be missing: reads the neutral value then.
        "static void Internal_GetTime(out double t)",
        # The network manager may be missing: reads the neutral value then.
        "public static int minimumAllocatableViewIDs { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static bool useNat { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static string natFacilitatorIP { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static int natFacilitatorPort { get; set; }",
        # The network manager may be missing: answers its failure value then.
        "public static ConnectionTesterStatus TestConnection(bool forceTest)",
        # The network manager may be missing: answers its failure value then.
        "public static ConnectionTesterStatus TestConnectionNAT(bool forceTest)",
        # Get: the network manager may be missing: reads the neutral value then; set: reads a host from text, logging a text that names none.
        "public static string connectionTesterIP { get; set; }",
        # Get: the network manager may be missing: reads the neutral value then; set: changes the port of the tester's address.
        "public static int connectionTesterPort { get; set; }",
        {"call": "public static bool HavePublicAddress()", "forward": "CheckForPublicAddress"},
        # The network manager may be missing: reads the neutral value then.
        "public static int maxConnections { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static string proxyIP { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static int proxyPort { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static bool useProxy { get; set; }",
        # The network manager may be missing: reads the neutral value then.
        "public static string proxyPassword { get; set; }",
    ],
}
