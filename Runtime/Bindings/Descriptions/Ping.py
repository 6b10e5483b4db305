# One ICMP echo: the first field holds the native ping, of which the managed object owns one reference.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.Ping",
    "intptr": "Ping",
    "header": "Modules/Networking/Ping.h",
    "order": 2,
    "calls": [
        "public Ping(string address)",
        "public void DestroyPing()",
        "public bool isDone { get; }",
        "public int time { get; }",
        "public string ip { get; }",
    ],
}
