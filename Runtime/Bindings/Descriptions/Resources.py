# Loading assets from the game's resource folders by path, and unloading them.
CLASS = {
    "registrar": "Resources",
    "managed": "VeltoEngine.Resources",
    "includes": ["Runtime/Mono/ScriptingObjectRequests.h"],
    "calls": [
        # Collects every object of the type into an array.
        "public static Object[] FindObjectsOfTypeAll(Type type)",
        "public static Object Load(string path, Type systemTypeInstance)",
        "public static ResourceRequest LoadAsync(string path, Type type)",
        "public static Object[] LoadAll(string path, Type systemTypeInstance)",
        "public static Object GetBuiltinResource(Type type, string path)",
        {"call": "public static void UnloadAsset(Object assetToUnload)", "forward": "Scripting::UnloadAssetFromScripting"},
        # Returns the unload as a managed operation.
        "public static AsyncOperation UnloadUnusedAssets()",
    ],
}
