CLASS = {
    "registrar": "PlayerPrefs",
    "managed": "VeltoEngine.PlayerPrefs",
    "includes": ["Runtime/Player/PlayerPrefs.h"],
    "calls": [
        "static bool TrySetInt(string key, int value)",
        "static bool TrySetFloat(string key, float value)",
        "static bool TrySetSetString(string key, string value)",
        "public static int GetInt(string key, int defaultValue = 0)",
        "public static float GetFloat(string key, float defaultValue = 0.0F)",
        "public static string GetString(string key, string defaultValue = \"\")",
        "public static bool HasKey(string key)",
        "public static void DeleteKey(string key)",
        {"call": "public static void DeleteAll()", "forward": "PlayerPrefs::DeleteAll"},
        {"call": "public static void Save()", "forward": "PlayerPrefs::Sync"},
    ],
}
