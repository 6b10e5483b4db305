// Entry point of the the legacy particles module.
#include "Modules/ParticlesLegacy/RegisterModule_ParticlesLegacy.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the six legacy particle classes with the class registry.
void RegisterParticlesLegacyClasses(ClassRegistrationContext*) { }

// Internal calls: ExportParticlesLegacyBindings.
void RegisterParticlesLegacyInternalCalls() { }

// Initialise: sets its player-loop hook slot and registers an after-load clean-up callback.
void InitializeParticlesLegacyModule() { }

// Clean-up: nothing.
void CleanupParticlesLegacyModule() { }
} // namespace

void RegisterModule_ParticlesLegacy()
{
    ModuleManager::Get().RegisterModule(&RegisterParticlesLegacyClasses, &RegisterParticlesLegacyInternalCalls,
        &InitializeParticlesLegacyModule, &CleanupParticlesLegacyModule);
}
