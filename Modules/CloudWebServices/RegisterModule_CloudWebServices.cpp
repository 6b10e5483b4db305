// Entry point of the the cloud services module.
#include "Modules/CloudWebServices/RegisterModule_CloudWebServices.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers CloudWebServicesManager with the class registry.
void RegisterCloudWebServicesClasses(ClassRegistrationContext*) { }

// Internal calls: ExportCloudServiceHandlerBindings.
void RegisterCloudWebServicesInternalCalls() { }

// Initialise: InitializeVeltoCloudWebServicesModule.
void InitializeCloudWebServicesModule() { }

// Clean-up: CleanupVeltoCloudWebServicesModule.
void CleanupCloudWebServicesModule() { }
} // namespace

void RegisterModule_CloudWebServices()
{
    ModuleManager::Get().RegisterModule(&RegisterCloudWebServicesClasses, &RegisterCloudWebServicesInternalCalls,
        &InitializeCloudWebServicesModule, &CleanupCloudWebServicesModule);
}
