# A host topology for scripts: a copy of its default configuration and its special ones.
CLASS = {
    "registrar": "VNETworking",
    "module": True,
    "assembly": "VeltoEngine.Networking",
    "managed": "VeltoEngine.Networking.HostTopologyInternal",
    "intptr": "VNETHostTopology",
    "header": "Modules/VNET/VNETConfig.h",
    "order": 2,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "void InitWrapper(ConnectionConfigInternal defaultConfig, int maxDefaultConnections)",
        # Checks its object argument and raises for a null one.
        "public int AddSpecialConnectionConfigWrapper(ConnectionConfigInternal config)",
        {"call": "public void InitReceivedPoolSize(ushort value)", "forward": "ReceivedPoolSize = value"},
        {"call": "public void InitSentMessagePoolSize(ushort value)", "forward": "SentMessagePoolSize = value"},
        {"call": "public void InitMessagePoolSizeGrowthFactor(float value)",
         "forward": "MessagePoolSizeGrowthFactor = value"},
        # Frees the native record and clears the wrapper's pointer.
        "public void Dispose()",
    ],
}
