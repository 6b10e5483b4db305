# The request of an asynchronous asset load from a bundle; its first field holds the operation.
CLASS = {
    "registrar": "AssetBundle",
    "managed": "VeltoEngine.AssetBundleRequest",
    "intptr": "AsyncOperation",
    "header": "Runtime/Core/Misc/AsyncOperation.h",
    "order": 1,
    "calls": [
        # Reaches the asset load the request holds, as its own kind of operation.
        "public Object asset { get; }",
        # Copies the loaded assets of the request's operation into an object array.
        "public Object[] allAssets { get; }",
    ],
}
