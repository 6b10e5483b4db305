# The library's global profile for scripts, given to NetworkTransport.Init.
CLASS = {
    "registrar": "VNETworking",
    "module": True,
    "assembly": "VeltoEngine.Networking",
    "managed": "VeltoEngine.Networking.GlobalConfigInternal",
    "intptr": "VNETGlobalProfile",
    "header": "Modules/VNET/VNETConfig.h",
    "order": 3,
    "calls": [
        "void InitWrapper()",
        "public void InitThreadAwakeTimeout(uint value)",
        "public void InitReactorModel(byte value)",
        "public void InitReactorMaximumReceivedMessages(ushort value)",
        "public void InitReactorMaximumSentMessages(ushort value)",
        "public void InitMaxPacketSize(ushort value)",
        "public void Dispose()",
    ],
}
