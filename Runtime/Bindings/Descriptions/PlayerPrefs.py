CLASS = {
    "registrar": "PlayerPrefs",
    "managed": "VeltoEngine.PlayerPrefs",
    "includes": ["Runtime/Player/PlayerPrefs.h"],
    "calls": [
        # Reads the key (and a text value) as UTF-8; a stored value always reports success.
        "static bool TrySetInt(string key, int value)",
        # Reads the key (and a text value) as UTF-8; a stored value always reports success.
        "static bool TrySetFloat(string key, float value)",
        # Reads the key (and a text value) as UTF-8; a stored value always reports success.
        "static bool TrySetSetString(string key, string value)",
        # Reads the key (and a text value) as UTF-8.
        "public static int GetInt(string key, int defaultValue = 0)",
        # Reads the key (and a text value) as UTF-8.
        "public static float GetFloat(string key, float defaultValue = 0.0F)",
        # Reads the key and the default as UTF-8 and returns the text as a new managed string.
        "public static string GetString(string key, string defaultValue = \"\")",
        # Reads the key (and a text value) as UTF-8.
        "public static bool HasKey(string key)",
        # Reads the key (and a text value) as UTF-8.
        "public static void DeleteKey(string key)",
        {"call": "public static void DeleteAll()", "forward": "PlayerPrefs::DeleteAll"},
        {"call": "public static void Save()", "forward": "PlayerPrefs::Sync"},
    ],
}
