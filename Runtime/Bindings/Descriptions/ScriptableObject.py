# Script assets: the engine object behind one made with new, and the two ways to make one by name
# or by type.
CLASS = {
    "registrar": "BaseClass",
    "managed": "VeltoEngine.ScriptableObject",
    "order": 2,
    "calls": [
        # Makes the native object for a managed one a script created.
        "static void Internal_CreateScriptableObject(object self)",
        # Only checks that the object is alive: the player keeps no dirty marks.
        "static void INTERNAL_CALL_SetDirty(Object self)",
        # Creates the object of the named managed class and returns its managed object.
        "public static ScriptableObject CreateInstance(string className)",
        # Creates the object of the script's type and returns its managed object.
        "static ScriptableObject CreateInstanceFromType(Type type)",
    ],
}
