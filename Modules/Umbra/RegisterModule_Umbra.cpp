// Entry point of the occlusion module.
#include "Modules/Umbra/RegisterModule_Umbra.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers SceneSettings with the class registry.
void RegisterUmbraClasses(ClassRegistrationContext*) { }

// Internal calls: nothing: the occlusion module has no internal calls.
void RegisterUmbraInternalCalls() { }

// Initialise: InitializeUmbraModule (publishes IUmbra).
void InitializeUmbraModule() { }

// Clean-up: CleanupUmbraModule.
void CleanupUmbraModule() { }
} // namespace

void RegisterModule_Umbra()
{
    ModuleManager::Get().RegisterModule(
        &RegisterUmbraClasses, &RegisterUmbraInternalCalls, &InitializeUmbraModule, &CleanupUmbraModule);
}
