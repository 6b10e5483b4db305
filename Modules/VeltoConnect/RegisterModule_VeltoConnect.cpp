// Entry point of the the connect settings module.
#include "Modules/VeltoConnect/RegisterModule_VeltoConnect.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers VeltoConnectSettings with the class registry.
void RegisterVeltoConnectClasses(ClassRegistrationContext*) { }

// Internal calls: its two settings binding exporters.
void RegisterVeltoConnectInternalCalls() { }

// Initialise: nothing.
void InitializeVeltoConnectModule() { }

// Clean-up: nothing.
void CleanupVeltoConnectModule() { }
} // namespace

void RegisterModule_VeltoConnect()
{
    ModuleManager::Get().RegisterModule(&RegisterVeltoConnectClasses, &RegisterVeltoConnectInternalCalls,
        &InitializeVeltoConnectModule, &CleanupVeltoConnectModule);
}
