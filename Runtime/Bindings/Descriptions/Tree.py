# The tree component: its data object and whether its wind asset is loaded.
CLASS = {
    "registrar": "Terrains",
    "module": True,
    "managed": "VeltoEngine.Tree",
    "wraps": "Tree",
    "header": "Modules/Terrain/Tree.h",
    "order": 1,
    "calls": [
        # Get: resolves the stored id to the object's wrapper; set: stores the object by id, loaded or not.
        "public ScriptableObject data { get; set; }",
        # Resolves the tree's wind asset.
        "public bool hasSpeedTreeWind { get; }",
    ],
}
