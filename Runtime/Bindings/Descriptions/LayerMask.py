# Layer names and indexes of the tag manager.
CLASS = {
    "registrar": "LayerMask",
    "managed": "VeltoEngine.LayerMask",
    "kind": "struct",
    "calls": [
        # Logs an index outside the 32 layers.
        "public static string LayerToName(int layer)",
        # Reaches the tag manager only while it exists, answering the neutral value otherwise.
        "public static int NameToLayer(string layerName)",
    ],
}
