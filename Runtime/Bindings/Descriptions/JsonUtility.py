# The JSON module's calls: registered by the module's internal-call callback.
CLASS = {
    "registrar": "JsonUtility",
    "module": True,
    "managed": "VeltoEngine.JsonUtility",
    "header": "Modules/JSONSerialize/JSONUtility.h",
    "calls": [
        "public static string ToJson(object obj, bool prettyPrint)",
        "public static object FromJson(string json, Type type)",
        "public static void FromJsonOverwrite(string json, object objectToOverwrite)",
    ],
}
