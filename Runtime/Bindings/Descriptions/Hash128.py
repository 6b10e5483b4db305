# The version hash's text form; its four words are the native hash's.
CLASS = {
    "registrar": "Utils",
    "managed": "VeltoEngine.Hash128",
    "kind": "struct",
    "order": -2,
    "calls": [
        # Reads the text as UTF-8 with its length.
        "static void INTERNAL_CALL_Parse(string hashString, out Hash128 value)",
        # Returns the text as a new managed string.
        "static string Internal_Hash128ToString(uint d0, uint d1, uint d2, uint d3)",
    ],
}
