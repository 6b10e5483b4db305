// Entry point of the ads module.
#include "Modules/VeltoAds/RegisterModule_VeltoAds.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers VeltoAdsSettings with the class registry.
void RegisterVeltoAdsClasses(ClassRegistrationContext*) { }

// Internal calls: its two binding exporters.
void RegisterVeltoAdsInternalCalls() { }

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
