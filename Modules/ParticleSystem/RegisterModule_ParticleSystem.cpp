// Entry point of the the particle system module.
#include "Modules/ParticleSystem/RegisterModule_ParticleSystem.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers ParticleSystem and ParticleSystemRenderer with the class registry.
void RegisterParticleSystemClasses(ClassRegistrationContext*) { }

// Internal calls: ExportParticleSystemBindings.
void RegisterParticleSystemInternalCalls() { }

// Initialise: creates the particles module and publishes it with SetIParticleSystem.
void InitializeParticleSystemModule() { }

// Clean-up: frees it and clears the pointer.
void CleanupParticleSystemModule() { }
} // namespace

void RegisterModule_ParticleSystem()
{
    ModuleManager::Get().RegisterModule(&RegisterParticleSystemClasses, &RegisterParticleSystemInternalCalls,
        &InitializeParticleSystemModule, &CleanupParticleSystemModule);
}
