using System;
using VeltoEngine;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // Resource paths as scripts write them.
    public static class ResourcesBindings
    {
        // Both separators find the one entry; a type the entry is not finds nothing.
        public static string Load()
        {
            Object forward = Resources.Load("Folder/Item", typeof(TextAsset));
            Object backward = Resources.Load("Folder\\Item", typeof(TextAsset));
            Object wrongType = Resources.Load("Folder/Item", typeof(Material));
            return (forward != null) + "," + ReferenceEquals(forward, backward) + "," + (wrongType == null) + ","
                + (Resources.Load("Folder/Missing", typeof(Object)) == null);
        }

        // The number of entries each prefix takes.
        public static string LoadAll()
        {
            return Resources.LoadAll("", typeof(TextAsset)).Length + "," + Resources.LoadAll("Fold", typeof(TextAsset)).Length + ","
                + Resources.LoadAll("folder", typeof(TextAsset)).Length + "," + Resources.LoadAll("Folder\\Sub", typeof(TextAsset)).Length;
        }

        public static string LoadAllNull()
        {
            try
            {
                Resources.LoadAll(null, typeof(Object));
                return "no exception";
            }
            catch (ArgumentException e)
            {
                return e.Message;
            }
        }
    }
}
