# An archive of assets and scenes loaded at run time from a file or from memory.
CLASS = {
    "registrar": "AssetBundle",
    "managed": "VeltoEngine.AssetBundle",
    "wraps": "AssetBundle",
    "header": "Runtime/AssetBundles/AssetBundle.h",
    "includes": ["Runtime/AssetBundles/AssetBundleUnload.h", "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"],
    "order": 2,
    "calls": [
        "public static AssetBundleCreateRequest LoadFromFileAsync(string path, uint crc = 0, ulong offset = 0)",
        {"call": "public static AssetBundle LoadFromFile(string path, uint crc = 0, ulong offset = 0)", "forward": "LoadAssetBundleFromFile"},
        "public static AssetBundleCreateRequest LoadFromMemoryAsync(byte[] binary, uint crc = 0)",
        "public static AssetBundle LoadFromMemory(byte[] binary, uint crc = 0)",
        {"call": "public Object mainAsset { get; }", "get": "LoadMainObjectFromAssetBundle(self)"},
        "public bool Contains(string name)",
        # Fixed on the player: answers null.
        "public Object Load(string name, Type type)",
        # Fixed on the player: answers null.
        "public AssetBundleRequest LoadAsync(string name, Type type)",
        # Fixed on the player: answers null.
        "public Object[] LoadAll(Type type)",
        "Object LoadAsset_Internal(string name, Type type)",
        # Starts an asset load operation and returns its managed request.
        "AssetBundleRequest LoadAssetAsync_Internal(string name, Type type)",
        # Loads the named asset of the requested class with its sub-assets into an object array.
        "Object[] LoadAssetWithSubAssets_Internal(string name, Type type)",
        # Starts a load of the asset with its sub-assets and returns its managed request.
        "AssetBundleRequest LoadAssetWithSubAssetsAsync_Internal(string name, Type type)",
        {"call": "public void Unload(bool unloadAllLoadedObjects)", "forward": "UnloadAssetBundle(self, unloadAllLoadedObjects)"},
        # Collects the names into a managed string array.
        "public string[] GetAllAssetNames()",
        # Collects the paths into a managed string array.
        "public string[] GetAllScenePaths()",
    ],
}
