# An archive of assets and scenes loaded at run time from a file or from memory.
CLASS = {
    "registrar": "AssetBundle",
    "managed": "VeltoEngine.AssetBundle",
    "wraps": "AssetBundle",
    "header": "Runtime/AssetBundles/AssetBundle.h",
    "includes": ["Runtime/AssetBundles/AssetBundleUnload.h", "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"],
    "order": 2,
    "calls": [
        # Starts a bundle load and returns its managed request, sharing the operation's references.
        "public static AssetBundleCreateRequest LoadFromFileAsync(string path, uint crc = 0, ulong offset = 0)",
        {"call": "public static AssetBundle LoadFromFile(string path, uint crc = 0, ulong offset = 0)", "forward": "LoadAssetBundleFromFile"},
        # Starts a bundle load from the script's bytes and returns its managed request.
        "public static AssetBundleCreateRequest LoadFromMemoryAsync(byte[] binary, uint crc = 0)",
        # Loads a bundle from the script's bytes.
        "public static AssetBundle LoadFromMemory(byte[] binary, uint crc = 0)",
        {"call": "public Object mainAsset { get; }", "get": "LoadMainObjectFromAssetBundle(self)"},
        # Folds the name's ASCII letters to the lower case paths are stored in.
        "public bool Contains(string name)",
        # Fixed on the player: answers null.
        "public Object Load(string name, Type type)",
        # Fixed on the player: answers null.
        "public AssetBundleRequest LoadAsync(string name, Type type)",
        # Fixed on the player: answers null.
        "public Object[] LoadAll(Type type)",
        # Loads the named asset of the requested class.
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
