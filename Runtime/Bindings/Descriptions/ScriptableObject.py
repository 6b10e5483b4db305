# Script assets: the engine object behind one made with new, and the two ways to make one by name
# or by type.
CLASS = {
    "registrar": "BaseClass",
    "managed": "VeltoEngine.ScriptableObject",
    "order": 2,
    "calls": [
        "static void Internal_CreateScriptableObject(object self)",
        "static void INTERNAL_CALL_SetDirty(Object self)",
        "public static ScriptableObject CreateInstance(string className)",
        "static ScriptableObject CreateInstanceFromType(Type type)",
    ],
}
