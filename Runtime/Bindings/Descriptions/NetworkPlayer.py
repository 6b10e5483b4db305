# A player of the legacy networking: its player index, and what the network manager knows of it.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.NetworkPlayer",
    "kind": "struct",
    "order": 0,
    "calls": [
        "static string Internal_GetIPAddress(int index)",
        "static int Internal_GetPort(int index)",
        "static string Internal_GetExternalIP()",
        "static int Internal_GetExternalPort()",
        "static string Internal_GetLocalIP()",
        "static int Internal_GetLocalPort()",
        "static int Internal_GetPlayerIndex()",
        "static string Internal_GetGUID(int index)",
        "static string Internal_GetLocalGUID()",
    ],
}
