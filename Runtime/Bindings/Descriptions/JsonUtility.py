# The JSON module's calls: registered by the module's internal-call callback.
CLASS = {
    "registrar": "JsonUtility",
    "module": True,
    "managed": "VeltoEngine.JsonUtility",
    "header": "Modules/JSONSerialize/JSONUtility.h",
    "calls": [
        # Checks its arguments, refuses engine types and converts the managed object.
        "public static string ToJson(object obj, bool prettyPrint)",
        # Checks its arguments, refuses engine types and converts the managed object.
        "public static object FromJson(string json, Type type)",
        # Checks its arguments, refuses engine types and converts the managed object.
        "public static void FromJsonOverwrite(string json, object objectToOverwrite)",
    ],
}
