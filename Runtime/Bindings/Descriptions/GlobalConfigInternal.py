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
        # Makes the native object and ties it to the wrapper.
        "void InitWrapper()",
        # needs a field forward
        "public void InitThreadAwakeTimeout(uint value)",
        # needs a field forward
        "public void InitReactorModel(byte value)",
        # needs a field forward
        "public void InitReactorMaximumReceivedMessages(ushort value)",
        # needs a field forward
        "public void InitReactorMaximumSentMessages(ushort value)",
        # needs a field forward
        "public void InitMaxPacketSize(ushort value)",
        # Frees the native record and clears the wrapper's pointer.
        "public void Dispose()",
    ],
}
