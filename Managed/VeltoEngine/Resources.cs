using System;

namespace VeltoEngine
{
    public sealed partial class Resources
    {
        public static Object Load(string path) { return Load(path, typeof(Object)); }
        public static T Load<T>(string path) where T : Object { return (T)Load(path, typeof(T)); }
        public static ResourceRequest LoadAsync(string path) { return LoadAsync(path, typeof(Object)); }
        public static ResourceRequest LoadAsync<T>(string path) where T : Object { return LoadAsync(path, typeof(T)); }
        public static Object[] LoadAll(string path) { return LoadAll(path, typeof(Object)); }
        public static T[] LoadAll<T>(string path) where T : Object { return Object.AsTypedArray<T>(LoadAll(path, typeof(T))); }
        public static T[] FindObjectsOfTypeAll<T>() where T : Object { return Object.AsTypedArray<T>(FindObjectsOfTypeAll(typeof(T))); }
        public static T GetBuiltinResource<T>(string path) where T : Object { return (T)GetBuiltinResource(typeof(T), path); }
    }
}
