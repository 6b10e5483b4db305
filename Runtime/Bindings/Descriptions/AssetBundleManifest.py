# The bundle manifest written beside the bundles: their names, dependencies and content hashes.
CLASS = {
    "registrar": "AssetBundleManifest",
    "managed": "VeltoEngine.AssetBundleManifest",
    "wraps": "AssetBundleManifest",
    "header": "Runtime/AssetBundles/AssetBundleManifest.h",
    "calls": [
        "public string[] GetAllAssetBundles()",
        "public string[] GetAllAssetBundlesWithVariant()",
        "void INTERNAL_CALL_GetAssetBundleHash(string assetBundleName, out Hash128 value)",
        "public string[] GetDirectDependencies(string assetBundleName)",
        "public string[] GetAllDependencies(string assetBundleName)",
    ],
}
