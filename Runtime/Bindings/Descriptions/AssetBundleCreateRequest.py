# The request of an asynchronous bundle load; its first field holds the load operation.
CLASS = {
    "registrar": "AssetBundle",
    "managed": "VeltoEngine.AssetBundleCreateRequest",
    "intptr": "AsyncOperation",
    "header": "Runtime/Core/Misc/AsyncOperation.h",
    "order": 0,
    "calls": [
        # Reaches the bundle load the request holds, as its own kind of operation.
        "public AssetBundle assetBundle { get; }",
        # Reaches the bundle load the request holds, as its own kind of operation.
        "internal void DisableCompatibilityChecks()",
    ],
}
