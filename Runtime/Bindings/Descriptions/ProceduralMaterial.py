# Procedural materials: this player has no substance engine.
CLASS = {
    "registrar": "SubstanceUtility",
    "managed": "VeltoEngine.ProceduralMaterial",
    "includes": ["Runtime/Shaders/Procedural/ProceduralMaterial.h"],
    "calls": [
        "public static void StopRebuilds()",
        {"call": "public static bool isSupported { get; }", "get": "IsSubstanceSupported"},
    ],
}
