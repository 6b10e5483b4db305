# One ICMP echo: the first field holds the native ping, of which the managed object owns one reference.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.Ping",
    "intptr": "Ping",
    "header": "Modules/Networking/Ping.h",
    "order": 2,
    "calls": [
        # Makes the ping and hands it to the manager's ping thread.
        "public Ping(string address)",
        # A missing native object reads the neutral value without raising.
        "public void DestroyPing()",
        # A missing native object reads the neutral value without raising.
        "public bool isDone { get; }",
        # A missing native object reads the neutral value without raising.
        "public int time { get; }",
        # A missing native object reads the neutral value without raising.
        "public string ip { get; }",
    ],
}
