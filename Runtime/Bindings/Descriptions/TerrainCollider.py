CLASS = {
    "registrar": "TerrainPhysics",
    "module": True,
    "managed": "VeltoEngine.TerrainCollider",
    "wraps": "TerrainCollider",
    "header": "Modules/TerrainPhysics/TerrainCollider.h",
    "calls": [
        {"call": "public TerrainData terrainData { get; set; }", "get": "GetTerrainData"},
    ],
}
