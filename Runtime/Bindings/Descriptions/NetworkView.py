# The component that puts a game object into the legacy networking.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.NetworkView",
    "wraps": "NetworkView",
    "header": "Modules/Networking/NetworkView.h",
    "order": 3,
    "calls": [
        "void Internal_RPC(string name, int mode, object[] args)",
        "void Internal_RPC_Target(string name, int target, object[] args)",
        {"call": "public Component observed { get; set; }", "set": "SetObserved"},
        {"call": "public NetworkStateSynchronization stateSynchronization { get; set; }",
         "get": "GetStateSynchronization", "set": "SetStateSynchronization"},
        "void Internal_GetViewID(out NetworkViewID viewID)",
        {"call": "void INTERNAL_CALL_Internal_SetViewID(ref NetworkViewID viewID)", "forward": "SetViewID"},
        "public int group { get; set; }",
        {"call": "bool SetScope(int player, bool relevance)", "forward": "SetPlayerScope"},
        "static NetworkView INTERNAL_CALL_Find(ref NetworkViewID viewID)",
    ],
}
