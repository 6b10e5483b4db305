# What a receiver learns about a network message.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.NetworkMessageInfo",
    "kind": "struct",
    "order": 7,
    "calls": [
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "static NetworkView NullNetworkView()",
    ],
}
