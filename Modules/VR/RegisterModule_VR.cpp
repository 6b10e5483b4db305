// Entry point of the stereo devices module.
#include "Modules/VR/RegisterModule_VR.h"

#include "Modules/VR/VRModule.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "VRBindings.gen.h"

namespace
{
// Registers no classes with the class registry.
void RegisterVRClasses(ClassRegistrationContext*) { }

void RegisterVRInternalCalls()
{
    ExportVRBindings();
}
} // namespace

void RegisterModule_VR()
{
    // Initialise: global callbacks and the frame-start hook; clean-up: the device and its hooks.
    ModuleManager::Get().RegisterModule(
        &RegisterVRClasses, &RegisterVRInternalCalls, &InitializeVRModule, &CleanupVRModule);
}
