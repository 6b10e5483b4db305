using System;

namespace VeltoEngine
{
    public sealed partial class Resources
    {
        public static Object Load(string path) { return Load(path, typeof(Object)); }
        public static T Load<T>(string path) where T : Object { return (T)Load(path, typeof(T)); }
        public static ResourceRequest LoadAsync(string path) { return LoadAsync(path, typeof(Object)); }
        public static Object[] LoadAll(string path) { return LoadAll(path, typeof(Object)); }
    }
}
