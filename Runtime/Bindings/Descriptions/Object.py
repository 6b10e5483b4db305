CLASS = {
    "registrar": "VeltoEngineObject",
    "managed": "VeltoEngine.Object",
    "wraps": "Object",
    "header": "Runtime/Objects/ObjectModel/Object.h",
    "calls": [
        # Clones the object with its hierarchy.
        "static Object Internal_CloneSingle(Object data)",
        # Clones the object with its hierarchy at the place given.
        "static Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot)",
        # Destroys by instance id after the delay: an id naming nothing does nothing.
        "public static void Destroy(Object obj, float t = 0.0F)",
        # Destroys the object now, assets only when allowed.
        "public static void DestroyImmediate(Object obj, bool allowDestroyingAssets = false)",
        # Collects the scene's objects of the type into an array.
        "public static Object[] FindObjectsOfType(Type type)",
        {"call": "public string name { get; set; }", "get": "GetName", "set": "SetName"},
        # Moves the object out of the scenes that unload.
        "public static void DontDestroyOnLoad(Object target)",
        {"call": "public HideFlags hideFlags { get; set; }", "get": "GetHideFlags", "set": "SetHideFlags"},
        # The same as Destroy.
        "public static void DestroyObject(Object obj, float t = 0.0F)",
        # Collects the scene's objects of the type into an array.
        "public static Object[] FindSceneObjectsOfType(Type type)",
        # Collects the objects and assets of the type into an array.
        "public static Object[] FindObjectsOfTypeIncludingAssets(Type type)",
        # Describes the object by name and class, a gone one too.
        "public override string ToString()",
        # Looks the id up under the creation lock, loaded or loadable.
        "static bool DoesObjectWithInstanceIDExist(int instanceID)",
    ],
}
