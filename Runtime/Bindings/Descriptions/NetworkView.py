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
        {"call": "public Component observed { get; set; }", "get": "GetObserved", "set": "SetObserved"},
        {"call": "public NetworkStateSynchronization stateSynchronization { get; set; }",
         "get": "GetStateSynchronization", "set": "SetStateSynchronization"},
        "void Internal_GetViewID(out NetworkViewID viewID)",
        {"call": "void INTERNAL_CALL_Internal_SetViewID(ref NetworkViewID viewID)", "forward": "SetViewID"},
        # A negative group becomes a large one, which the view refuses like any beyond 31.
        {"call": "public int group { get; set; }", "get": "GetGroup", "set": "SetGroup"},
        {"call": "bool SetScope(int player, bool relevance)", "forward": "SetPlayerScope"},
        "static NetworkView INTERNAL_CALL_Find(ref NetworkViewID viewID)",
    ],
}
