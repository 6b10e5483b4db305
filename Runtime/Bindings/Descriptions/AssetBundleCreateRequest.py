# The request of an asynchronous bundle load; its first field holds the load operation.
CLASS = {
    "registrar": "AssetBundle",
    "managed": "VeltoEngine.AssetBundleCreateRequest",
    "intptr": "AsyncOperation",
    "header": "Runtime/Core/Misc/AsyncOperation.h",
    "order": 0,
    "calls": [
        "public AssetBundle assetBundle { get; }",
        "internal void DisableCompatibilityChecks()",
    ],
}
