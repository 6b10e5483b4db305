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
        # needs a field forward
        "public void InitFragmentSize(ushort value)",
        # needs a field forward
        "public void InitResendTimeout(uint value)",
        # needs a field forward
        "public void InitDisconnectTimeout(uint value)",
        # needs a field forward
        "public void InitConnectTimeout(uint value)",
        # needs a field forward
        "public void InitMinUpdateTimeout(uint value)",
        # needs a field forward
        "public void InitPingTimeout(uint value)",
        # needs a field forward
        "public void InitReducedPingTimeout(uint value)",
        # needs a field forward
        "public void InitAllCostTimeout(uint value)",
        # needs a field forward
        "public void InitNetworkDropThreshold(byte value)",
        # needs a field forward
        "public void InitOverflowDropThreshold(byte value)",
        # needs a field forward
        "public void InitMaxConnectionAttempt(byte value)",
        # needs a field forward
        "public void InitAckDelay(uint value)",
        # needs a field forward
        "public void InitMaxCombinedReliableMessageSize(ushort value)",
        # needs a field forward
        "public void InitMaxCombinedReliableMessageCount(ushort value)",
        # needs a field forward
        "public void InitMaxSentMessageQueueSize(ushort value)",
        {"call": "public void InitIsAcksLong(bool value)", "forward": "SetAcks"},
        # needs a field forward
        "public void InitUsePlatformSpecificProtocols(bool value)",
        # Frees the native record and clears the wrapper's pointer.
        "public void Dispose()",
    ],
}
