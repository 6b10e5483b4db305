// Entry point of the particle system module.
#include "Modules/ParticleSystem/RegisterModule_ParticleSystem.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "ParticleSystemBindings.gen.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IParticleSystem.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// What core code reaches of the module: completing a pending particle update.
class ParticlesModule : public IParticleSystem
{
public:
    void SyncJobs() override { ParticleSystem::SyncJobs(); }
    ~ParticlesModule() { }
};

// Registers ParticleSystem and ParticleSystemRenderer with the class registry.
void RegisterParticleSystemClasses(ClassRegistrationContext*)
{
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}

// The scripting API's internal calls, one table for all of the module's managed classes.
void RegisterParticleSystemInternalCalls()
{
    ExportParticleSystemBindings();
}

void InitializeParticleSystemModule()
{
    SetIParticleSystem(VELTO_NEW(ParticlesModule, kMemParticles)());
}

void CleanupParticleSystemModule()
{
    ParticlesModule* module = static_cast<ParticlesModule*>(GetIParticleSystem());
    SetIParticleSystem(nullptr);
    VELTO_DELETE(module, kMemParticles);
}
} // namespace

void RegisterModule_ParticleSystem()
{
    ModuleManager::Get().RegisterModule(&RegisterParticleSystemClasses, &RegisterParticleSystemInternalCalls,
        &InitializeParticleSystemModule, &CleanupParticleSystemModule);
}
