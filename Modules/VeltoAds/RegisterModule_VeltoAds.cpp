// Entry point of the ads module.
#include "Modules/VeltoAds/RegisterModule_VeltoAds.h"
#include "Modules/VeltoAds/VeltoAdsSettings.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "VeltoAdsBindings.gen.h"
#include "VeltoAdsInternalBindings.gen.h"

namespace
{
// Registers VeltoAdsSettings with the class registry.
void RegisterVeltoAdsClasses(ClassRegistrationContext*)
{
    RegisterClass_VeltoAdsSettings();
}

// Internal calls: its two binding exporters.
void RegisterVeltoAdsInternalCalls()
{
    ExportVeltoAdsBindings();
    ExportVeltoAdsInternalBindings();
}

// Initialise: nothing.
void InitializeVeltoAdsModule() { }

// Clean-up: nothing.
void CleanupVeltoAdsModule() { }
} // namespace

void RegisterModule_VeltoAds()
{
    ModuleManager::Get().RegisterModule(
        &RegisterVeltoAdsClasses, &RegisterVeltoAdsInternalCalls, &InitializeVeltoAdsModule, &CleanupVeltoAdsModule);
}
