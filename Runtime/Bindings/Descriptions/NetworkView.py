# The component that puts a game object into the legacy networking.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.NetworkView",
    "wraps": "NetworkView",
    "header": "Modules/Networking/NetworkView.h",
    "order": 3,
    "calls": [
        # Sends the call with the script's argument array.
        "void Internal_RPC(string name, int mode, object[] args)",
        # Sends the call with the script's argument array.
        "void Internal_RPC_Target(string name, int target, object[] args)",
        {"call": "public Component observed { get; set; }", "get": "GetObserved", "set": "SetObserved"},
        {"call": "public NetworkStateSynchronization stateSynchronization { get; set; }",
         "get": "GetStateSynchronization", "set": "SetStateSynchronization"},
        # A gone view writes the empty id.
        "void Internal_GetViewID(out NetworkViewID viewID)",
        {"call": "void INTERNAL_CALL_Internal_SetViewID(ref NetworkViewID viewID)", "forward": "SetViewID"},
        # A negative group becomes a large one, which the view refuses like any beyond 31.
        {"call": "public int group { get; set; }", "get": "GetGroup", "set": "SetGroup"},
        {"call": "bool SetScope(int player, bool relevance)", "forward": "SetPlayerScope"},
        # The network manager may be missing: reads the neutral value then.
        "static NetworkView INTERNAL_CALL_Find(ref NetworkViewID viewID)",
    ],
}
