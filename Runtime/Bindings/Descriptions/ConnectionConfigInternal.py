# A connection configuration for scripts: its native record lives behind the wrapper's IntPtr.
CLASS = {
    "registrar": "VNETworking",
    "module": True,
    "assembly": "VeltoEngine.Networking",
    "managed": "VeltoEngine.Networking.ConnectionConfigInternal",
    "intptr": "VNETConnectionConfig",
    "header": "Modules/VNET/VNETConfig.h",
    "order": 1,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "void InitWrapper()",
        {"call": "public byte AddChannel(int value)", "forward": "AddChannel"},
        # Widens the stored byte: never negative.
        "public int GetChannel(int i)",
        {"call": "public int ChannelSize { get; }", "get": "GetChannelSize"},
        # Checks its arguments and raises the exception scripts expect.
        "public void InitPacketSize(ushort value)",
        {"call": "public void InitFragmentSize(ushort value)", "forward": "FragmentSize = value"},
        {"call": "public void InitResendTimeout(uint value)", "forward": "ResendTimeout = value"},
        {"call": "public void InitDisconnectTimeout(uint value)", "forward": "DisconnectTimeout = value"},
        {"call": "public void InitConnectTimeout(uint value)", "forward": "ConnectTimeout = value"},
        {"call": "public void InitMinUpdateTimeout(uint value)", "forward": "MinUpdateTimeout = value"},
        {"call": "public void InitPingTimeout(uint value)", "forward": "PingTimeout = value"},
        {"call": "public void InitReducedPingTimeout(uint value)", "forward": "ReducedPingTimeout = value"},
        {"call": "public void InitAllCostTimeout(uint value)", "forward": "AllCostTimeout = value"},
        {"call": "public void InitNetworkDropThreshold(byte value)", "forward": "NetworkDropThreshold = value"},
        {"call": "public void InitOverflowDropThreshold(byte value)", "forward": "OverflowDropThreshold = value"},
        {"call": "public void InitMaxConnectionAttempt(byte value)", "forward": "MaxConnectionAttempt = value"},
        {"call": "public void InitAckDelay(uint value)", "forward": "AckDelay = value"},
        {"call": "public void InitMaxCombinedReliableMessageSize(ushort value)",
         "forward": "MaxCombinedReliableMessageSize = value"},
        {"call": "public void InitMaxCombinedReliableMessageCount(ushort value)",
         "forward": "MaxCombinedReliableMessageCount = value"},
        {"call": "public void InitMaxSentMessageQueueSize(ushort value)", "forward": "MaxSentMessageQueueSize = value"},
        {"call": "public void InitIsAcksLong(bool value)", "forward": "SetAcks"},
        {"call": "public void InitUsePlatformSpecificProtocols(bool value)",
         "forward": "UsePlatformSpecificProtocols = value"},
        # Frees the native record and clears the wrapper's pointer.
        "public void Dispose()",
    ],
}
