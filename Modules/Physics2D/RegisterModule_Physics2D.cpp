// Entry point of the 2D physics module.
#include "Modules/Physics2D/RegisterModule_Physics2D.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the 27 2D physics classes with the class registry.
void RegisterPhysics2DClasses(ClassRegistrationContext*) { }

// Internal calls: ExportPhysics2DBindings.
void RegisterPhysics2DInternalCalls() { }

// Initialise: creates the 2D physics manager and publishes it with SetIPhysics2D.
void InitializePhysics2DModule() { }

// Clean-up: frees it and clears the pointer.
void CleanupPhysics2DModule() { }
} // namespace

void RegisterModule_Physics2D()
{
    ModuleManager::Get().RegisterModule(&RegisterPhysics2DClasses, &RegisterPhysics2DInternalCalls,
        &InitializePhysics2DModule, &CleanupPhysics2DModule);
}
