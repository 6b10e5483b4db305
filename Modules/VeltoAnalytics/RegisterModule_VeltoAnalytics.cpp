// Entry point of the analytics module.
#include "Modules/VeltoAnalytics/RegisterModule_VeltoAnalytics.h"
#include "Modules/VeltoAnalytics/VeltoAnalyticsManager.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "VeltoAnalyticsManagerBindings.gen.h"

namespace
{
// Registers VeltoAnalyticsManager with the class registry.
void RegisterVeltoAnalyticsClasses(ClassRegistrationContext*)
{
    RegisterClass_VeltoAnalyticsManager();
}

// Internal calls: its binding exporter.
void RegisterVeltoAnalyticsInternalCalls()
{
    ExportVeltoAnalyticsManagerBindings();
}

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
