# The tree component: its data object and whether its wind asset is loaded.
CLASS = {
    "registrar": "Terrains",
    "module": True,
    "managed": "VeltoEngine.Tree",
    "wraps": "Tree",
    "header": "Modules/Terrain/Tree.h",
    "order": 1,
    "calls": [
        "public ScriptableObject data { get; set; }",
        "public bool hasSpeedTreeWind { get; }",
    ],
}
