#include "Modules/ParticlesLegacy/ParticleAnimator.h"

#include "Modules/ParticlesLegacy/LegacyAnimatorStep.h"
#include "Modules/ParticlesLegacy/LegacyParticleRandom.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/DelayedDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

void RegisterClass_ParticleAnimator()
{
    Object::RegisterInitializeClassCallback(kClassIDParticleAnimator, &ParticleAnimator::RegisterClass,
        &ParticleAnimator::InitializeClass, nullptr, &ParticleAnimator::CleanupClass);
}

void ParticleAnimator::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadCompleted.Register(&ResetAnimatorRand);
}

void ParticleAnimator::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadCompleted.Unregister(&ResetAnimatorRand);
}

ParticleAnimator::ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , worldRotationAxis(0, 0, 0)
    , localRotationAxis(0, 0, 0)
    , rndForce(0, 0, 0)
    , force(0, 0, 0)
    , damping(1.0f)
    , sizeGrow(0.0f)
    , m_DoesAnimateColor(true)
    , stopSimulation(false)
    , m_Autodestruct(0)
{
    const std::uint8_t alphas[kColorKeys] = { 10, 180, 255, 180, 10 };
    for (int key = 0; key < kColorKeys; ++key)
        colorAnimation[key] = ColorRGBA32(255, 255, 255, alphas[key]);
}

void ParticleAnimator::GetColorAnimation(ColorRGBAf out[kColorKeys]) const
{
    for (int key = 0; key < kColorKeys; ++key)
        out[key] = colorAnimation[key];
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf in[kColorKeys])
{
    for (int key = 0; key < kColorKeys; ++key)
        colorAnimation[key] = ColorRGBA32(in[key]);
}

bool ParticleAnimator::WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const
{
    if (m_Autodestruct == 0 || !IsWorldPlaying())
        return false;
    return m_Autodestruct == 2 || (info.hasEmitted && !info.isEmitting);
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        if (WillAutoDestructIfNoParticles(info))
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        return;
    }
    if (m_Autodestruct == 1)
        m_Autodestruct = 2;
    if (stopSimulation)
        return;
    info.aabb.Init();
    UpdateParticles(particles, info, deltaTime);
    info.maxParticleSize = sizeGrow >= 0.0f ? info.maxEmitterParticleSize * std::pow(1.0f + sizeGrow, info.maxEnergy)
                                            : info.maxEmitterParticleSize;
}

void ParticleAnimator::UpdateParticles(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime) const
{
    const Velto::Transform& transform = *GetGameObject().QueryComponentTransform();
    // The pass works on locals: the colour bytes it stores may alias anything, which would make
    // the compiler reload the generator, the bounds and the count after every particle.
    LegacyAnimatorStep step;
    step.deltaTime = deltaTime;
    step.forceStep = force * deltaTime;
    step.axis = (info.useWorldSpace ? worldRotationAxis + transform.TransformDirection(localRotationAxis)
                                    : transform.InverseTransformDirection(worldRotationAxis) + localRotationAxis)
        * deltaTime;
    step.dampingFactor = std::pow(damping, deltaTime);
    step.growFactor = std::pow(1.0f + sizeGrow, deltaTime);
    step.rndStep = rndForce * deltaTime;
    step.animateColor = m_DoesAnimateColor;
    for (int key = 0; key < kColorKeys; ++key)
        step.ramp[key] = colorAnimation[kColorKeys - 1 - key];

    Rand rand = gAnimatorRand;
    MinMaxAABB bounds = info.aabb;
    Particle* data = particles.data();
    unsigned count = particles.size();
    unsigned i = 0;
    while (i < count)
    {
        Particle& particle = data[i];
        particle.energy -= deltaTime;
        if (particle.energy <= 0.0f)
        {
            particle = data[--count];
            continue;
        }
        step.Animate(particle, rand, bounds);
        ++i;
    }
    particles.resize_uninitialized(count);
    info.aabb = bounds;
    gAnimatorRand = rand;
}
