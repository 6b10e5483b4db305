// Entry point of the stereo devices module.
#include "Modules/VR/RegisterModule_VR.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers no classes with the class registry.
void RegisterVRClasses(ClassRegistrationContext*) { }

// Internal calls: ExportVRBindings.
void RegisterVRInternalCalls() { }

// Initialise: InitializeVRModule (global callbacks and player-loop slots).
void InitializeVRModule() { }

// Clean-up: CleanupVRModule.
void CleanupVRModule() { }
} // namespace

void RegisterModule_VR()
{
    ModuleManager::Get().RegisterModule(
        &RegisterVRClasses, &RegisterVRInternalCalls, &InitializeVRModule, &CleanupVRModule);
}
