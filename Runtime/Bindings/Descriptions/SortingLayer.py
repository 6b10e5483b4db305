# The tag manager's sorting layers by unique id and by name.
CLASS = {
    "registrar": "SortingLayer",
    "managed": "VeltoEngine.SortingLayer",
    "kind": "struct",
    "includes": ["Runtime/Objects/Managers/TagManager.h"],
    "calls": [
        "static int[] GetSortingLayerIDsInternal()",
        {"call": "public static int GetLayerValueFromID(int id)", "forward": "GetTagManager().GetSortingLayerValueFromUniqueID"},
        "public static int GetLayerValueFromName(string name)",
        "public static int NameToID(string name)",
        "public static string IDToName(int id)",
        {"call": "public static bool IsValid(int id)", "forward": "GetTagManager().IsSortingLayerUniqueIDValid"},
    ],
}
