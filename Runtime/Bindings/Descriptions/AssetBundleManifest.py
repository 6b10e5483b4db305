# The bundle manifest written beside the bundles: their names, dependencies and content hashes.
CLASS = {
    "registrar": "AssetBundleManifest",
    "managed": "VeltoEngine.AssetBundleManifest",
    "wraps": "AssetBundleManifest",
    "header": "Runtime/AssetBundles/AssetBundleManifest.h",
    "calls": [
        # Collects the manifest's names into a managed string array.
        "public string[] GetAllAssetBundles()",
        # Collects the manifest's names into a managed string array.
        "public string[] GetAllAssetBundlesWithVariant()",
        {"call": "void INTERNAL_CALL_GetAssetBundleHash(string assetBundleName, out Hash128 value)", "forward": "GetAssetBundleHash"},
        # Collects the manifest's names into a managed string array.
        "public string[] GetDirectDependencies(string assetBundleName)",
        # Collects the manifest's names into a managed string array.
        "public string[] GetAllDependencies(string assetBundleName)",
    ],
}
