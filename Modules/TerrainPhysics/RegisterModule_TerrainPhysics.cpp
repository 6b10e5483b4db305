// Entry point of the terrain physics module.
#include "Modules/TerrainPhysics/RegisterModule_TerrainPhysics.h"
#include "Modules/TerrainPhysics/TerrainCollider.h"
#include "Modules/TerrainPhysics/TerrainPhysicsModule.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "TerrainPhysicsBindings.gen.h"

namespace
{
// Registers TerrainCollider with the class registry.
void RegisterTerrainPhysicsClasses(ClassRegistrationContext*)
{
    RegisterClass_TerrainCollider();
}

// Internal calls: ExportTerrainPhysicsBindings.
void RegisterTerrainPhysicsInternalCalls()
{
    ExportTerrainPhysicsBindings();
}

// Initialise: SetupTerrainPhysicsModule (publishes ITerrainPhysics).
void InitializeTerrainPhysicsModule()
{
    SetupTerrainPhysicsModule();
}

// Clean-up: CleanupTerrainPhysicsModule.
void CleanupTerrainPhysicsModuleCallback()
{
    CleanupTerrainPhysicsModule();
}
} // namespace

void RegisterModule_TerrainPhysics()
{
    ModuleManager::Get().RegisterModule(&RegisterTerrainPhysicsClasses, &RegisterTerrainPhysicsInternalCalls,
        &InitializeTerrainPhysicsModule, &CleanupTerrainPhysicsModuleCallback);
}
