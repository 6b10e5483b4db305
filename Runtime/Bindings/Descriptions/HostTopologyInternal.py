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
        # needs a field forward
        "public void InitReceivedPoolSize(ushort value)",
        # needs a field forward
        "public void InitSentMessagePoolSize(ushort value)",
        # needs a field forward
        "public void InitMessagePoolSizeGrowthFactor(float value)",
        # Frees the native record and clears the wrapper's pointer.
        "public void Dispose()",
    ],
}
