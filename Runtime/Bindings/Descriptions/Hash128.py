# The version hash's text form; its four words are the native hash's.
CLASS = {
    "registrar": "Utils",
    "managed": "VeltoEngine.Hash128",
    "kind": "struct",
    "order": -2,
    "calls": [
        "static void INTERNAL_CALL_Parse(string hashString, out Hash128 value)",
        "static string Internal_Hash128ToString(uint d0, uint d1, uint d2, uint d3)",
    ],
}
