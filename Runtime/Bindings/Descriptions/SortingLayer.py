# The tag manager's sorting layers by unique id and by name.
CLASS = {
    "registrar": "SortingLayer",
    "managed": "VeltoEngine.SortingLayer",
    "kind": "struct",
    "calls": [
        "static int[] GetSortingLayerIDsInternal()",
        "public static int GetLayerValueFromID(int id)",
        "public static int GetLayerValueFromName(string name)",
        "public static int NameToID(string name)",
        "public static string IDToName(int id)",
        "public static bool IsValid(int id)",
    ],
}
