// Entry point of the connect settings module.
#include "Modules/VeltoConnect/RegisterModule_VeltoConnect.h"
#include "Modules/VeltoConnect/VeltoConnectSettings.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "VeltoAnalyticsSettingsBindings.gen.h"
#include "VeltoPurchasingSettingsBindings.gen.h"

namespace
{
// Registers VeltoConnectSettings with the class registry.
void RegisterVeltoConnectClasses(ClassRegistrationContext*)
{
    RegisterClass_VeltoConnectSettings();
}

// Internal calls: its two settings binding exporters.
void RegisterVeltoConnectInternalCalls()
{
    ExportVeltoPurchasingSettingsBindings();
    ExportVeltoAnalyticsSettingsBindings();
}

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
