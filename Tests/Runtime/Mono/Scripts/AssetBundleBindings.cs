using System;
using VeltoEngine;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // Bundles and the bundle cache as scripts use them; exceptions come back as "Type:message".
    public static class AssetBundleBindings
    {
        static string Kind(Object asset) { return asset != null ? asset.GetType().Name : "null"; }

        public static string FromFile(string path)
        {
            AssetBundle bundle = AssetBundle.LoadFromFile(path);
            if (bundle == null)
                return "no bundle";
            string text = Kind(bundle.mainAsset) + "|" + bundle.Contains("ASSETS/Textures/HERO.PNG") + ","
                + bundle.Contains("assets/textures/villain.png") + "|" + string.Join(",", bundle.GetAllAssetNames()) + "|"
                + bundle.GetAllScenePaths().Length + "|" + Kind(bundle.LoadAsset("assets/meshes/rock.fbx")) + ","
                + Kind(bundle.LoadAsset("hero", typeof(Mesh))) + "," + Kind(bundle.LoadAsset<Texture2D>("hero")) + "|"
                + bundle.LoadAssetWithSubAssets("hero").Length + "|" + (bundle.Load("hero", typeof(Object)) == null) + ","
                + (bundle.LoadAsync("hero", typeof(Object)) == null) + "," + (bundle.LoadAll(typeof(Object)) == null);
            bundle.Unload(true);
            return text;
        }

        public static string FromMemory(byte[] bytes, uint crc)
        {
            string text = (AssetBundle.LoadFromMemory(null) == null) + "," + (AssetBundle.LoadFromMemoryAsync(null) == null);
            AssetBundle wrong = AssetBundle.LoadFromMemory(bytes, crc + 1);
            AssetBundle bundle = AssetBundle.LoadFromMemory(bytes, crc);
            text += "|" + (wrong == null) + "|" + (bundle != null ? string.Join(",", bundle.GetAllAssetNames()) : "no bundle");
            if (bundle != null)
                bundle.Unload(false);
            return text;
        }

        static string Kinds<T>(T[] assets) where T : Object
        {
            string text = typeof(T).Name + "[" + assets.Length + "]";
            foreach (T asset in assets)
                text += " " + Kind(asset);
            return text;
        }

        // The generic and all-assets forms beside the ones that take a type.
        public static string TypedLoads(string path)
        {
            AssetBundle bundle = AssetBundle.LoadFromFile(path);
            if (bundle == null)
                return "no bundle";
            string text = Kinds(bundle.LoadAssetWithSubAssets<Texture2D>("hero")) + "|"
                + Kinds(bundle.LoadAssetWithSubAssets<Mesh>("hero")) + "|" + Kinds(bundle.LoadAllAssets()) + "|"
                + Kinds(bundle.LoadAllAssets<Mesh>()) + "|" + Kinds(bundle.LoadAllAssets(typeof(Texture2D))) + "|";
            try
            {
                bundle.LoadAllAssets(null);
                text += "loaded";
            }
            catch (NullReferenceException exception)
            {
                text += exception.Message;
            }
            bundle.Unload(true);
            return text;
        }

        public static AssetBundle OpenBundle(string path) { return AssetBundle.LoadFromFile(path); }

        public static AssetBundleRequest[] StartTypedLoads(AssetBundle bundle)
        {
            return new AssetBundleRequest[] { bundle.LoadAssetAsync<Texture2D>("hero"), bundle.LoadAssetAsync<Mesh>("hero"),
                bundle.LoadAssetWithSubAssetsAsync("hero"), bundle.LoadAssetWithSubAssetsAsync<Mesh>("rock"),
                bundle.LoadAllAssetsAsync(), bundle.LoadAllAssetsAsync<Mesh>(), bundle.LoadAllAssetsAsync(typeof(Texture2D)) };
        }

        public static string ReadTypedLoads(AssetBundle bundle, AssetBundleRequest[] requests)
        {
            string text = "";
            foreach (AssetBundleRequest request in requests)
                text += (text.Length > 0 ? "|" : "") + request.isDone + " " + Kind(request.asset) + " " + Kinds(request.allAssets);
            bundle.Unload(true);
            return text;
        }

        public static AssetBundleCreateRequest StartFromFile(string path) { return AssetBundle.LoadFromFileAsync(path); }

        public static AssetBundleRequest LoadHero(AssetBundleCreateRequest request)
        {
            return request.isDone && request.assetBundle != null ? request.assetBundle.LoadAssetWithSubAssetsAsync("hero", typeof(Object)) : null;
        }

        public static string ReadHero(AssetBundleCreateRequest bundleRequest, AssetBundleRequest request)
        {
            string text = request.isDone + "|" + Kind(request.asset) + "|" + request.allAssets.Length;
            bundleRequest.assetBundle.Unload(true);
            return text + "|" + Kind(bundleRequest.assetBundle);
        }

        public static string Cache()
        {
            string text = (Caching.spaceUsed == Caching.spaceOccupied) + "," + (Caching.spaceFree == Caching.spaceAvailable) + ","
                + Caching.ready;
            Caching.expirationDelay = 20000000;
            text += "|" + Caching.expirationDelay;
            Caching.expirationDelay = 3600;
            text += "," + Caching.expirationDelay;
            long budget = Caching.maximumAvailableDiskSpace;
            Caching.maximumAvailableDiskSpace = 1L << 33;
            text += "|" + Caching.maximumAvailableDiskSpace;
            Caching.maximumAvailableDiskSpace = budget;
            bool enabled = Caching.enabled;
            Caching.enabled = !enabled;
            text += "|" + (Caching.enabled != enabled);
            Caching.enabled = enabled;
            Hash128 version = new Hash128(1, 2, 3, 4);
            text += "|" + Caching.DeleteFromCache("http://127.0.0.1/a") + "," + Caching.GetVersionFromCache("http://127.0.0.1/a") + ","
                + Caching.IsVersionCached("http://127.0.0.1/a", version) + "," + Caching.MarkAsUsed("http://127.0.0.1/a", version);
            CacheIndex[] index = Caching.index;
            text += "|" + index.Length;
            foreach (CacheIndex entry in index)
                text += ":" + entry.name + (entry.name == "Other" ? " " + entry.expires : "");
            return text + "|" + Caching.CleanCache();
        }
    }
}
