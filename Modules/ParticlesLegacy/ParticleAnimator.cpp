#include "Modules/ParticlesLegacy/ParticleAnimator.h"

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

namespace
{
// a + (b − a) × w / 256, rounded towards minus infinity.
std::uint8_t BlendColorChannel(int a, int b, int weight)
{
    return static_cast<std::uint8_t>(a + (((b - a) * weight) >> 8));
}
} // namespace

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
    const Vector3f forceStep = force * deltaTime;
    const Vector3f axis
        = (info.useWorldSpace ? worldRotationAxis + transform.TransformDirection(localRotationAxis)
                              : transform.InverseTransformDirection(worldRotationAxis) + localRotationAxis)
        * deltaTime;
    const float dampingFactor = std::pow(damping, deltaTime);
    const float growFactor = std::pow(1.0f + sizeGrow, deltaTime);
    const Vector3f rndStep = rndForce * deltaTime;
    ColorRGBA32 ramp[kColorKeys];
    for (int key = 0; key < kColorKeys; ++key)
        ramp[key] = colorAnimation[kColorKeys - 1 - key];

    // The pass works on locals: the colour bytes it stores may alias anything, which would make
    // the compiler reload the generator, the bounds and the count after every particle.
    const bool animateColor = m_DoesAnimateColor;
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
        if (animateColor)
        {
            float t = particle.energy * 4.0f / particle.startEnergy;
            // Also catches NaN from a zero start energy.
            if (!(t < 4.0f - 0.00001f))
                t = 4.0f - 0.00001f;
            if (t < 0.0f)
                t = 0.0f;
            const int key = static_cast<int>(t);
            const int weight = static_cast<int>((t - static_cast<float>(key)) * 255.0f + 0.5f);
            const ColorRGBA32& a = ramp[key];
            const ColorRGBA32& b = ramp[key + 1];
            particle.color = ColorRGBA32(BlendColorChannel(a.r, b.r, weight), BlendColorChannel(a.g, b.g, weight),
                BlendColorChannel(a.b, b.b, weight), BlendColorChannel(a.a, b.a, weight));
        }
        Vector3f velocity = particle.velocity * dampingFactor + forceStep;
        const float u1 = rand.GetFloat();
        const float u2 = rand.GetFloat();
        const float u3 = rand.GetFloat();
        velocity += Vector3f((1.0f - u1) * rndStep.x - rndStep.x * u1, (1.0f - u2) * rndStep.y - rndStep.y * u2,
            (1.0f - u3) * rndStep.z - rndStep.z * u3);
        velocity += Cross(axis, velocity);
        particle.velocity = velocity;
        particle.position += velocity * deltaTime;
        particle.size *= growFactor;
        bounds.Encapsulate(particle.position);
        particle.rotation += deltaTime * particle.angularVelocity;
        ++i;
    }
    particles.resize_uninitialized(count);
    info.aabb = bounds;
    gAnimatorRand = rand;
}
