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
        {"call": "public void InitThreadAwakeTimeout(uint value)", "forward": "ThreadAwakeTimeout = value"},
        {"call": "public void InitReactorModel(byte value)", "forward": "ReactorModel = value"},
        {"call": "public void InitReactorMaximumReceivedMessages(ushort value)",
         "forward": "ReactorMaximumReceivedMessages = value"},
        {"call": "public void InitReactorMaximumSentMessages(ushort value)",
         "forward": "ReactorMaximumSentMessages = value"},
        {"call": "public void InitMaxPacketSize(ushort value)", "forward": "MaxPacketSize = value"},
        # Frees the native record and clears the wrapper's pointer.
        "public void Dispose()",
    ],
}
