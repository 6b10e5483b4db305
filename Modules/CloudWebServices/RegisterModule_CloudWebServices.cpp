// Entry point of the cloud services module.
#include "Modules/CloudWebServices/RegisterModule_CloudWebServices.h"

#include "CloudServiceHandlerBindings.gen.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers CloudWebServicesManager with the class registry.
void RegisterCloudWebServicesClasses(ClassRegistrationContext*)
{
    RegisterClass_CloudWebServicesManager();
}

void RegisterCloudWebServicesInternalCalls()
{
    ExportCloudServiceHandlerBindings();
}

// Initialise and clean-up: nothing; the manager installs its per-frame hook when it is made.
void InitializeCloudWebServicesModule() { }

void CleanupCloudWebServicesModule() { }
} // namespace

void RegisterModule_CloudWebServices()
{
    ModuleManager::Get().RegisterModule(&RegisterCloudWebServicesClasses, &RegisterCloudWebServicesInternalCalls,
        &InitializeCloudWebServicesModule, &CleanupCloudWebServicesModule);
}
