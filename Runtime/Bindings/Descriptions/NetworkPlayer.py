# A player of the legacy networking: its player index, and what the network manager knows of it.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.NetworkPlayer",
    "kind": "struct",
    "order": 0,
    "calls": [
        # The network manager may be missing: reads the neutral value then.
        "static string Internal_GetIPAddress(int index)",
        # The network manager may be missing: reads the neutral value then.
        "static int Internal_GetPort(int index)",
        # The network manager may be missing: reads the neutral value then.
        "static string Internal_GetExternalIP()",
        # The network manager may be missing: reads the neutral value then.
        "static int Internal_GetExternalPort()",
        # Asks the system for the local address.
        "static string Internal_GetLocalIP()",
        # The network manager may be missing: reads the neutral value then.
        "static int Internal_GetLocalPort()",
        # The network manager may be missing: answers -1 then.
        "static int Internal_GetPlayerIndex()",
        # The network manager may be missing: reads the neutral value then.
        "static string Internal_GetGUID(int index)",
        # The network manager may be missing: reads the neutral value then.
        "static string Internal_GetLocalGUID()",
    ],
}
