using System;

namespace VeltoEngine
{
    // An archive of assets and scenes loaded at run time.
    public sealed partial class AssetBundle : Object
    {
        public Object LoadAsset(string name) { return LoadAsset(name, typeof(Object)); }
        public T LoadAsset<T>(string name) where T : Object { return (T)LoadAsset(name, typeof(T)); }
        public Object LoadAsset(string name, Type type)
        {
            CheckLoadArguments(name, type);
            return LoadAsset_Internal(name, type);
        }
        public AssetBundleRequest LoadAssetAsync(string name) { return LoadAssetAsync(name, typeof(Object)); }
        public AssetBundleRequest LoadAssetAsync(string name, Type type)
        {
            CheckLoadArguments(name, type);
            return LoadAssetAsync_Internal(name, type);
        }
        public Object[] LoadAssetWithSubAssets(string name) { return LoadAssetWithSubAssets(name, typeof(Object)); }
        public Object[] LoadAssetWithSubAssets(string name, Type type)
        {
            CheckLoadArguments(name, type);
            return LoadAssetWithSubAssets_Internal(name, type);
        }
        public AssetBundleRequest LoadAssetWithSubAssetsAsync(string name, Type type)
        {
            CheckLoadArguments(name, type);
            return LoadAssetWithSubAssetsAsync_Internal(name, type);
        }

        static void CheckLoadArguments(string name, Type type)
        {
            if (name == null)
                throw new NullReferenceException("The input asset name cannot be null.");
            if (name.Length == 0)
                throw new ArgumentException("The input asset name cannot be empty.");
            if (type == null)
                throw new NullReferenceException("The input type cannot be null.");
        }
    }

    // One cache folder: its name, the bytes it uses and when it expires (seconds since 1970).
    public struct CacheIndex
    {
        public string name;
        public int bytesUsed;
        public int expires;
    }

    // The disk cache of downloaded bundles.
    public sealed partial class Caching
    {
        public static bool IsVersionCached(string url, Hash128 hash) { return INTERNAL_CALL_IsVersionCached(url, ref hash); }
        public static bool MarkAsUsed(string url, Hash128 hash) { return INTERNAL_CALL_MarkAsUsed(url, ref hash); }
    }
}
