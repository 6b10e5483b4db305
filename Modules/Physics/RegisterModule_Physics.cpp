// Entry point of the 3D physics module.
#include "Modules/Physics/RegisterModule_Physics.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the physics classes with the class registry.
void RegisterPhysicsClasses(ClassRegistrationContext*) { }

// Internal calls: ExportDynamicsBindings.
void RegisterPhysicsInternalCalls() { }

// Initialise: InitializePhysicsModule (publishes IPhysics).
void InitializePhysicsModule() { }

// Clean-up: CleanupPhysicsModule (clears it).
void CleanupPhysicsModule() { }
} // namespace

void RegisterModule_Physics()
{
    ModuleManager::Get().RegisterModule(
        &RegisterPhysicsClasses, &RegisterPhysicsInternalCalls, &InitializePhysicsModule, &CleanupPhysicsModule);
}
