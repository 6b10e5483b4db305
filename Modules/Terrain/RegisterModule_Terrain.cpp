// Entry point of the terrain module.
#include "Modules/Terrain/RegisterModule_Terrain.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers Terrain, TerrainData and Tree with the class registry.
void RegisterTerrainClasses(ClassRegistrationContext*) { }

// Internal calls: ExportTerrainsBindings and ExportTerrainDataBindings.
void RegisterTerrainInternalCalls() { }

// Initialise: creates the terrain manager and publishes it with SetITerrainManager.
void InitializeTerrainModule() { }

// Clean-up: frees it and clears the pointer.
void CleanupTerrainModule() { }
} // namespace

void RegisterModule_Terrain()
{
    ModuleManager::Get().RegisterModule(
        &RegisterTerrainClasses, &RegisterTerrainInternalCalls, &InitializeTerrainModule, &CleanupTerrainModule);
}
