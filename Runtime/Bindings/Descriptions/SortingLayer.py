# The tag manager's sorting layers by unique id and by name.
CLASS = {
    "registrar": "SortingLayer",
    "managed": "VeltoEngine.SortingLayer",
    "kind": "struct",
    "includes": ["Runtime/Objects/Managers/TagManager.h"],
    "calls": [
        # Copies the sorting layer ids into a managed array.
        "static int[] GetSortingLayerIDsInternal()",
        {"call": "public static int GetLayerValueFromID(int id)", "forward": "GetTagManager().GetSortingLayerValueFromUniqueID"},
        {"call": "public static int GetLayerValueFromName(string name)", "forward": "GetTagManager().GetSortingLayerValueFromName"},
        {"call": "public static int NameToID(string name)", "forward": "GetTagManager().GetSortingLayerUniqueIDFromName"},
        # Returns the layer's name as a new managed string.
        "public static string IDToName(int id)",
        {"call": "public static bool IsValid(int id)", "forward": "GetTagManager().IsSortingLayerUniqueIDValid"},
    ],
}
