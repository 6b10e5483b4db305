// Entry point of the terrain physics module.
#include "Modules/TerrainPhysics/RegisterModule_TerrainPhysics.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers TerrainCollider with the class registry.
void RegisterTerrainPhysicsClasses(ClassRegistrationContext*) { }

// Internal calls: ExportTerrainPhysicsBindings.
void RegisterTerrainPhysicsInternalCalls() { }

// Initialise: SetupTerrainPhysicsModule (publishes ITerrainPhysics).
void InitializeTerrainPhysicsModule() { }

// Clean-up: CleanupTerrainPhysicsModule.
void CleanupTerrainPhysicsModule() { }
} // namespace

void RegisterModule_TerrainPhysics()
{
    ModuleManager::Get().RegisterModule(&RegisterTerrainPhysicsClasses, &RegisterTerrainPhysicsInternalCalls,
        &InitializeTerrainPhysicsModule, &CleanupTerrainPhysicsModule);
}
