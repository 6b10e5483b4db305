# The delays and losses of a simulated connection for scripts.
CLASS = {
    "registrar": "VNETworking",
    "module": True,
    "assembly": "VeltoEngine.Networking",
    "managed": "VeltoEngine.Networking.ConnectionSimulatorConfig",
    "intptr": "VNETConnectionSimulatorConfig",
    "header": "Modules/VNET/VNETConfig.h",
    "order": 0,
    "calls": [
        # Makes the native object and ties it to the wrapper.
        "public ConnectionSimulatorConfig(int outMinDelay, int outAvgDelay, int inMinDelay, int inAvgDelay, float packetLossPercentage)",
        # Frees the native record and clears the wrapper's pointer.
        "public void Dispose()",
    ],
}
