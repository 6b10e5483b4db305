# Loading assets from the game's resource folders by path, and unloading them.
CLASS = {
    "registrar": "Resources",
    "managed": "VeltoEngine.Resources",
    "includes": ["Runtime/Mono/ScriptingObjectRequests.h"],
    "calls": [
        # Collects every object of the type into an array.
        "public static Object[] FindObjectsOfTypeAll(Type type)",
        # Loads the resource at the path of the requested class.
        "public static Object Load(string path, Type systemTypeInstance)",
        # Starts a resource load and returns its managed request.
        "public static ResourceRequest LoadAsync(string path, Type type)",
        # Loads every resource below the path into an object array.
        "public static Object[] LoadAll(string path, Type systemTypeInstance)",
        # Finds the built-in resource of the class and path.
        "public static Object GetBuiltinResource(Type type, string path)",
        {"call": "public static void UnloadAsset(Object assetToUnload)", "forward": "Scripting::UnloadAssetFromScripting"},
        # Returns the unload as a managed operation.
        "public static AsyncOperation UnloadUnusedAssets()",
    ],
}
