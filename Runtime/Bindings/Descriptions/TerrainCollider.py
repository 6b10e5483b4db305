CLASS = {
    "registrar": "TerrainPhysics",
    "module": True,
    "managed": "VeltoEngine.TerrainCollider",
    "wraps": "TerrainCollider",
    "header": "Modules/TerrainPhysics/TerrainCollider.h",
    "calls": [
        # Stores the object by id, loaded or not.
        {"call": "public TerrainData terrainData { get; set; }", "get": "GetTerrainData"},
    ],
}
