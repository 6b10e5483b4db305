# Layer names and indexes of the tag manager.
CLASS = {
    "registrar": "LayerMask",
    "managed": "VeltoEngine.LayerMask",
    "kind": "struct",
    "calls": [
        "public static string LayerToName(int layer)",
        "public static int NameToLayer(string layerName)",
    ],
}
