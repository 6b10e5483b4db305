CLASS = {
    "registrar": "TerrainPhysics",
    "module": True,
    "managed": "VeltoEngine.TerrainData",
    "wraps": "TerrainData",
    "header": "Modules/Terrain/TerrainData.h",
    "declare": False,
    "calls": [],
}
