# Procedural materials: this player has no substance engine.
CLASS = {
    "registrar": "SubstanceUtility",
    "managed": "VeltoEngine.ProceduralMaterial",
    "calls": [
        "public static void StopRebuilds()",
        "public static bool isSupported { get; }",
    ],
}
