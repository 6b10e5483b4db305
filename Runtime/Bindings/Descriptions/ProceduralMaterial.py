# Procedural materials: this player has no substance engine.
CLASS = {
    "registrar": "SubstanceUtility",
    "managed": "VeltoEngine.ProceduralMaterial",
    "includes": ["Runtime/Shaders/Procedural/ProceduralMaterial.h"],
    "calls": [
        {"call": "public static void StopRebuilds()", "forward": "ProceduralMaterial::StopProcessing(false)"},
        {"call": "public static bool isSupported { get; }", "get": "IsSubstanceSupported"},
    ],
}
