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
        public AssetBundleRequest LoadAssetAsync<T>(string name) where T : Object { return LoadAssetAsync(name, typeof(T)); }
        public AssetBundleRequest LoadAssetAsync(string name, Type type)
        {
            CheckLoadArguments(name, type);
            return LoadAssetAsync_Internal(name, type);
        }
        public Object[] LoadAssetWithSubAssets(string name) { return LoadAssetWithSubAssets(name, typeof(Object)); }
        public T[] LoadAssetWithSubAssets<T>(string name) where T : Object { return AsTypedArray<T>(LoadAssetWithSubAssets(name, typeof(T))); }
        public Object[] LoadAssetWithSubAssets(string name, Type type)
        {
            CheckLoadArguments(name, type);
            return LoadAssetWithSubAssets_Internal(name, type);
        }
        public AssetBundleRequest LoadAssetWithSubAssetsAsync(string name) { return LoadAssetWithSubAssetsAsync(name, typeof(Object)); }
        public AssetBundleRequest LoadAssetWithSubAssetsAsync<T>(string name) where T : Object
        {
            return LoadAssetWithSubAssetsAsync(name, typeof(T));
        }
        public AssetBundleRequest LoadAssetWithSubAssetsAsync(string name, Type type)
        {
            CheckLoadArguments(name, type);
            return LoadAssetWithSubAssetsAsync_Internal(name, type);
        }

        // An empty name asks the engine for every asset of the bundle.
        public Object[] LoadAllAssets() { return LoadAllAssets(typeof(Object)); }
        public T[] LoadAllAssets<T>() where T : Object { return AsTypedArray<T>(LoadAllAssets(typeof(T))); }
        public Object[] LoadAllAssets(Type type)
        {
            CheckType(type);
            return LoadAssetWithSubAssets_Internal("", type);
        }
        public AssetBundleRequest LoadAllAssetsAsync() { return LoadAllAssetsAsync(typeof(Object)); }
        public AssetBundleRequest LoadAllAssetsAsync<T>() where T : Object { return LoadAllAssetsAsync(typeof(T)); }
        public AssetBundleRequest LoadAllAssetsAsync(Type type)
        {
            CheckType(type);
            return LoadAssetWithSubAssetsAsync_Internal("", type);
        }

        static void CheckLoadArguments(string name, Type type)
        {
            if (name == null)
                throw new NullReferenceException("The input asset name cannot be null.");
            if (name.Length == 0)
                throw new ArgumentException("The input asset name cannot be empty.");
            CheckType(type);
        }
        static void CheckType(Type type)
        {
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
