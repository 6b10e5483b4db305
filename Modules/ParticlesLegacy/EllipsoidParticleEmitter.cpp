#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"

#include "Modules/ParticlesLegacy/LegacyParticleRandom.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

void RegisterClass_EllipsoidParticleEmitter()
{
    Object::RegisterInitializeClassCallback(kClassIDEllipsoidParticleEmitter, &EllipsoidParticleEmitter::RegisterClass,
        &EllipsoidParticleEmitter::InitializeClass, nullptr, &EllipsoidParticleEmitter::CleanupClass);
}

void EllipsoidParticleEmitter::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadCompleted.Register(&ResetEllipsoidEmitterRand);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadCompleted.Unregister(&ResetEllipsoidEmitterRand);
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Ellipsoid(1, 1, 1)
    , m_MinEmitterRange(0.0f)
{
}

void EllipsoidParticleEmitter::SetupParticles(
    ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& localRotation, int firstIndex)
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    for (unsigned i = static_cast<unsigned>(firstIndex); i < particles.size(); ++i)
    {
        SetupParticle(particles[i], velocityOffset, localRotation, deltaTime);
        m_Info.aabb.Encapsulate(particles[i].position);
    }
}

void EllipsoidParticleEmitter::SetupParticle(
    Particle& particle, const Vector3f& velocityOffset, const Matrix3x3f& localRotation, float deltaTime)
{
    Rand& rand = gEllipsoidEmitterRand;
    InitParticleEnergy(rand, particle, deltaTime);
    particle.position = m_PrevEmitterPos + velocityOffset * RangedRandom(rand, 0.0f, deltaTime)
        + (m_EmitterPos - m_PrevEmitterPos) * rand.GetFloat();

    const Vector3f unit = RandomUnitVector(rand);
    const float radius = std::pow(RangedRandom(rand, m_MinEmitterRange, 1.0f), 1.0f / 3.0f);
    const Vector3f offset = Scale(unit, m_Ellipsoid) * radius;
    particle.position += localRotation.MultiplyVector3(offset);

    Vector3f velocity = velocityOffset;
    const Vector3f randomDirection = RandomUnitVector(rand);
    const float randomLength = std::pow(rand.GetFloat(), 1.0f / 3.0f);
    velocity += localRotation.MultiplyVector3(Scale(randomDirection * randomLength, rndVelocity));

    const Vector3f around = NormalizeSafe(Vector3f(offset.z, 0.0f, -offset.x));
    const Vector3f side = NormalizeSafe(Vector3f(offset.x, 0.0f, -offset.y));
    const Vector3f outwards = NormalizeSafe(offset);
    velocity += localRotation.MultiplyVector3(around * tangentVelocity.x);
    velocity += localRotation.MultiplyVector3(side * tangentVelocity.y);
    velocity += localRotation.MultiplyVector3(outwards * tangentVelocity.z);
    particle.velocity = velocity;

    SetupParticleAppearance(rand, particle);
}
