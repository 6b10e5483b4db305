# The bundle manifest written beside the bundles: their names, dependencies and content hashes.
CLASS = {
    "registrar": "AssetBundleManifest",
    "managed": "VeltoEngine.AssetBundleManifest",
    "wraps": "AssetBundleManifest",
    "header": "Runtime/AssetBundles/AssetBundleManifest.h",
    "calls": [
        "public string[] GetAllAssetBundles()",
        "public string[] GetAllAssetBundlesWithVariant()",
        {"call": "void INTERNAL_CALL_GetAssetBundleHash(string assetBundleName, out Hash128 value)", "forward": "GetAssetBundleHash"},
        "public string[] GetDirectDependencies(string assetBundleName)",
        "public string[] GetAllDependencies(string assetBundleName)",
    ],
}
