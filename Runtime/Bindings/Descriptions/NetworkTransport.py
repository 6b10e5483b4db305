# The UDP transport's static operations; the transport module registers them itself.
CLASS = {
    "registrar": "VNETworking",
    "module": True,
    "assembly": "VeltoEngine.Networking",
    "managed": "VeltoEngine.Networking.NetworkTransport",
    "order": 4,
    "includes": ["Modules/VNET/VNETManager.h"],
    "calls": [
        {"call": "static void InitWithNoParameters()", "forward": "VNETManager::InitializeClass"},
        # Checks its object argument and raises for a null one.
        "static void InitWithParameters(GlobalConfigInternal config)",
        {"call": "public static void Shutdown()", "forward": "VNETManager::Cleanup"},
        # No asset ids in this player: answers the empty string.
        "public static string GetAssetId(GameObject go)",
        {"call": "public static void AddSceneId(int id)", "forward": "VNETAddSceneId"},
        {"call": "public static int GetNextSceneId()", "forward": "VNETGetNextSceneId"},
        # The transport library may be missing; clears the error code first.
        "public static void ConnectAsNetworkHost(int hostId, string address, int port, ulong network, ulong source, ushort node, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static void DisconnectNetworkHost(int hostId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int ReceiveRelayEventFromHost(int hostId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int ConnectToNetworkPeer(int hostId, string address, int port, int exceptionConnectionId, int relaySlotId, ulong network, ulong source, ushort node, int bytesPerSec, float bucketSizeFactor, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int GetCurrentIncomingMessageAmount()",
        # The transport library may be missing; clears the error code first.
        "public static int GetCurrentOutgoingMessageAmount()",
        # The transport library may be missing; clears the error code first.
        "public static int GetCurrentRtt(int hostId, int connectionId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int GetNetworkLostPacketNum(int hostId, int connectionId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int GetPacketSentRate(int hostId, int connectionId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int GetPacketReceivedRate(int hostId, int connectionId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int GetRemotePacketReceivedRate(int hostId, int connectionId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int GetNetIOTimeuS()",
        # The transport library may be missing; clears the error code first.
        "public static string GetConnectionInfo(int hostId, int connectionId, out int port, out ulong network, out ushort dstNode, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int GetNetworkTimestamp()",
        # The transport library may be missing; clears the error code first.
        "public static int GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, out byte error)",
        # Widens the stored byte: never negative.
        "static bool StartSendMulticast(int hostId, int channelId, byte[] buffer, int size, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static bool SendMulticast(int hostId, int connectionId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static bool FinishSendMulticast(int hostId, out byte error)",
        # Reads the running library's profile: with no library it answers 0.
        "public static int GetMaxPacketSize()",
        # Checks its object argument and raises for a null one.
        "static int AddWsHostWrapper(HostTopologyInternal topologyInt, string ip, int port)",
        # Checks its object argument and raises for a null one.
        "static int AddWsHostWrapperWithoutIp(HostTopologyInternal topologyInt, int port)",
        # Checks its object argument and raises for a null one.
        "static int AddHostWrapper(HostTopologyInternal topologyInt, string ip, int port, int minTimeout, int maxTimeout)",
        # Checks its object argument and raises for a null one.
        "static int AddHostWrapperWithoutIp(HostTopologyInternal topologyInt, int port, int minTimeout, int maxTimeout)",
        # The transport library may be missing; clears the error code first.
        "public static bool RemoveHost(int hostId)",
        {"call": "public static bool IsStarted { get; }", "get": "VNETManager::IsStarted"},
        # The transport library may be missing; clears the error code first.
        "public static int Connect(int hostId, string address, int port, int exeptionConnectionId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "static int Internal_ConnectEndPoint(int hostId, IntPtr sockAddrStorage, int sockAddrStorageLen, int exceptionConnectionId, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int ConnectWithSimulator(int hostId, string address, int port, int exeptionConnectionId, out byte error, ConnectionSimulatorConfig conf)",
        # The transport library may be missing; clears the error code first.
        "public static bool Disconnect(int hostId, int connectionId, out byte error)",
        # Widens the stored byte: never negative.
        "static bool SendWrapper(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int Receive(out int hostId, out int connectionId, out int channelId, byte[] buffer, int bufferSize, out int receivedSize, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static int ReceiveFromHost(int hostId, out int connectionId, out int channelId, byte[] buffer, int bufferSize, out int receivedSize, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static void SetPacketStat(int direction, int packetStatId, int numMsgs, int numBytes)",
        # The transport library may be missing; clears the error code first.
        "static bool StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion, byte[] buffer, int size, int timeout, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static void StopBroadcastDiscovery()",
        # The transport library may be missing; clears the error code first.
        "public static bool IsBroadcastDiscoveryRunning()",
        # The transport library may be missing; clears the error code first.
        "public static void SetBroadcastCredentials(int hostId, int key, int version, int subversion, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static string GetBroadcastConnectionInfo(int hostId, out int port, out byte error)",
        # The transport library may be missing; clears the error code first.
        "public static void GetBroadcastConnectionMessage(int hostId, byte[] buffer, int bufferSize, out int receivedSize, out byte error)",
    ],
}
