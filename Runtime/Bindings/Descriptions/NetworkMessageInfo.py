# What a receiver learns about a network message.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.NetworkMessageInfo",
    "kind": "struct",
    "order": 7,
    "calls": [
        "static NetworkView NullNetworkView()",
    ],
}
