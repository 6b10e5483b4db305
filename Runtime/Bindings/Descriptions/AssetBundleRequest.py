# The request of an asynchronous asset load from a bundle; its first field holds the operation.
CLASS = {
    "registrar": "AssetBundle",
    "managed": "VeltoEngine.AssetBundleRequest",
    "intptr": "AsyncOperation",
    "header": "Runtime/Core/Misc/AsyncOperation.h",
    "order": 1,
    "calls": [
        "public Object asset { get; }",
        "public Object[] allAssets { get; }",
    ],
}
