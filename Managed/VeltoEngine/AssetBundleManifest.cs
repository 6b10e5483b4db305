namespace VeltoEngine
{
    // The manifest the build writes beside the bundles.
    public sealed partial class AssetBundleManifest : Object
    {
        public Hash128 GetAssetBundleHash(string assetBundleName)
        {
            Hash128 value;
            INTERNAL_CALL_GetAssetBundleHash(assetBundleName, out value);
            return value;
        }
    }
}
