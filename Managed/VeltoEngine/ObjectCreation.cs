using System;

namespace VeltoEngine
{
    // Copying and finding objects; the copies and the searches are the engine's.
    public partial class Object
    {
        static void CheckOriginal(Object original)
        {
            if (original == null)
                throw new ArgumentException("The Object you want to instantiate is null.");
        }
        static Transform TransformOf(Object copy)
        {
            GameObject gameObject = copy as GameObject;
            if (gameObject != null)
                return gameObject.transform;
            Component component = copy as Component;
            return component != null ? component.transform : null;
        }
        static Object PlaceUnder(Object copy, Transform parent, bool worldPositionStays)
        {
            Transform transform = TransformOf(copy);
            if (transform != null)
                transform.SetParent(parent, worldPositionStays);
            return copy;
        }

        public static Object Instantiate(Object original)
        {
            CheckOriginal(original);
            return Internal_CloneSingle(original);
        }
        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            CheckOriginal(original);
            return INTERNAL_CALL_Internal_InstantiateSingle(original, ref position, ref rotation);
        }
        // The copy keeps its local position and rotation under the parent.
        public static Object Instantiate(Object original, Transform parent) { return Instantiate(original, parent, false); }
        public static Object Instantiate(Object original, Transform parent, bool instantiateInWorldSpace)
        {
            return PlaceUnder(Instantiate(original), parent, instantiateInWorldSpace);
        }
        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation, Transform parent)
        {
            return PlaceUnder(Instantiate(original, position, rotation), parent, true);
        }
        public static T Instantiate<T>(T original) where T : Object { return (T)Instantiate((Object)original); }
        public static T Instantiate<T>(T original, Transform parent) where T : Object { return (T)Instantiate((Object)original, parent); }
        public static T Instantiate<T>(T original, Transform parent, bool worldPositionStays) where T : Object
        {
            return (T)Instantiate((Object)original, parent, worldPositionStays);
        }
        public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation) where T : Object
        {
            return (T)Instantiate((Object)original, position, rotation);
        }
        public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation, Transform parent) where T : Object
        {
            return (T)Instantiate((Object)original, position, rotation, parent);
        }

        public static Object FindObjectOfType(Type type)
        {
            Object[] found = FindObjectsOfType(type);
            return found != null && found.Length > 0 ? found[0] : null;
        }
        // The engine's search gives an array of the requested element type.
        public static T[] FindObjectsOfType<T>() where T : Object { return (T[])FindObjectsOfType(typeof(T)); }
        public static T FindObjectOfType<T>() where T : Object { return (T)FindObjectOfType(typeof(T)); }

        // Searches and loads that fill an array of Object with objects of the type asked for give
        // the script an array of that type.
        internal static T[] AsTypedArray<T>(Object[] objects) where T : Object
        {
            if (objects == null)
                return null;
            T[] typed = objects as T[];
            if (typed != null)
                return typed;
            typed = new T[objects.Length];
            for (int index = 0; index < objects.Length; ++index)
                typed[index] = (T)objects[index];
            return typed;
        }
    }
}
