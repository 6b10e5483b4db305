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
        "void InitWrapper(ConnectionConfigInternal defaultConfig, int maxDefaultConnections)",
        "public int AddSpecialConnectionConfigWrapper(ConnectionConfigInternal config)",
        "public void InitReceivedPoolSize(ushort value)",
        "public void InitSentMessagePoolSize(ushort value)",
        "public void InitMessagePoolSizeGrowthFactor(float value)",
        "public void Dispose()",
    ],
}
