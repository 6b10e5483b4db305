// Entry point of the terrain module.
#include "Modules/Terrain/RegisterModule_Terrain.h"
#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainManager.h"
#include "Modules/Terrain/Tree.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "TerrainDataBindings.gen.h"
#include "TerrainsBindings.gen.h"

namespace
{
// Registers the terrain module's classes with the class registry.
void RegisterTerrainClasses(ClassRegistrationContext*)
{
    RegisterClass_TerrainData();
    RegisterClass_Terrain();
    RegisterClass_WindZone();
    RegisterClass_Tree();
    RegisterClass_SpeedTreeWindAsset();
}

// Internal calls: ExportTerrainsBindings and ExportTerrainDataBindings.
void RegisterTerrainInternalCalls()
{
    ExportTerrainsBindings();
    ExportTerrainDataBindings();
}

// Initialise: creates the terrain manager and publishes it with SetITerrainManager.
void InitializeTerrainModule()
{
    InstallTerrainManager();
    InstallParticleWindZones();
}

// Clean-up: frees it and clears the pointer.
void CleanupTerrainModule()
{
    UninstallParticleWindZones();
    UninstallTerrainManager();
}
} // namespace

void RegisterModule_Terrain()
{
    ModuleManager::Get().RegisterModule(
        &RegisterTerrainClasses, &RegisterTerrainInternalCalls, &InitializeTerrainModule, &CleanupTerrainModule);
}
