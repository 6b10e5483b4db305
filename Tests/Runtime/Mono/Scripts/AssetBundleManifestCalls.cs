using System;
using VeltoEngine;

namespace TestScripts
{
    // A bundle manifest as scripts read it; an exception comes back as "Type|message".
    public static class AssetBundleManifestCalls
    {
        static string J(string[] names) { return names == null ? "null" : string.Join(",", names); }

        public static string Read(AssetBundleManifest manifest)
        {
            return J(manifest.GetAllAssetBundles()) + " " + J(manifest.GetAllAssetBundlesWithVariant()) + " "
                + J(manifest.GetDirectDependencies("LEVELS/Forest")) + " " + J(manifest.GetAllDependencies("levels/forest"))
                + " [" + J(manifest.GetAllDependencies("nowhere")) + "] " + manifest.GetAssetBundleHash("levels/forest")
                + " " + manifest.GetAssetBundleHash("nowhere");
        }

        public static string ReadDestroyed(AssetBundleManifest manifest)
        {
            try { return J(manifest.GetAllAssetBundles()); }
            catch (Exception e) { return e.GetType().FullName + "|" + e.Message; }
        }
    }
}
