// Entry point of the analytics module.
#include "Modules/VeltoAnalytics/RegisterModule_VeltoAnalytics.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers VeltoAnalyticsManager with the class registry.
void RegisterVeltoAnalyticsClasses(ClassRegistrationContext*) { }

// Internal calls: its binding exporter.
void RegisterVeltoAnalyticsInternalCalls() { }

// Initialise: nothing.
void InitializeVeltoAnalyticsModule() { }

// Clean-up: nothing.
void CleanupVeltoAnalyticsModule() { }
} // namespace

void RegisterModule_VeltoAnalytics()
{
    ModuleManager::Get().RegisterModule(&RegisterVeltoAnalyticsClasses, &RegisterVeltoAnalyticsInternalCalls,
        &InitializeVeltoAnalyticsModule, &CleanupVeltoAnalyticsModule);
}
