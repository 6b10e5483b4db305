// Entry point of the legacy particles module.
#include "Modules/ParticlesLegacy/RegisterModule_ParticlesLegacy.h"
#include "ParticlesLegacyBindings.gen.h"

#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/MeshParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Modules/ParticlesLegacy/ParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleRenderer.h"
#include "Modules/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// Registers the six legacy particle classes with the class registry.
void RegisterParticlesLegacyClasses(ClassRegistrationContext*)
{
    RegisterClass_ParticleAnimator();
    RegisterClass_EllipsoidParticleEmitter();
    RegisterClass_ParticleRenderer();
    RegisterClass_WorldParticleCollider();
    RegisterClass_MeshParticleEmitter();
    RegisterClass_ParticleEmitter();
}

void RegisterParticlesLegacyInternalCalls()
{
    ExportParticlesLegacyBindings();
}

void UpdateLegacyParticles()
{
    ParticleEmitter::UpdateAllParticleSystems();
}

void InitializeParticlesLegacyModule()
{
    gPlayerLoopCallbacks.slots[kPlayerLoopLegacyParticlesUpdate] = &UpdateLegacyParticles;
    GlobalCallbacks::Get().afterLoadCleanup.Register(&UpdateLegacyParticles);
    MeshFilter::SetEmitterHandOver(&MeshParticleEmitter::HandOverFromFilter);
}

void CleanupParticlesLegacyModule()
{
    MeshFilter::SetEmitterHandOver(nullptr);
    GlobalCallbacks::Get().afterLoadCleanup.Unregister(&UpdateLegacyParticles);
    gPlayerLoopCallbacks.slots[kPlayerLoopLegacyParticlesUpdate] = nullptr;
}
} // namespace

void RegisterModule_ParticlesLegacy()
{
    ModuleManager::Get().RegisterModule(&RegisterParticlesLegacyClasses, &RegisterParticlesLegacyInternalCalls,
        &InitializeParticlesLegacyModule, &CleanupParticlesLegacyModule);
}
