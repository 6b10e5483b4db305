#include "Modules/ParticleSystem/Modules/InitialModule.h"

#include "Modules/ParticleSystem/Modules/ParticleLaneLoops.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>

namespace
{
bool s_WarnedStrippedPhysics = false;

const float kMinimumStartLifetime = 0.00001f;

// The draws of one new particle, in the order the generator gives them.
struct StartDraws
{
    std::uint8_t colorByte;
    float size;
    float lifetime;
    float rotation;
};

StartDraws DrawStartValues(Rand& rand)
{
    StartDraws draws;
    draws.colorByte = static_cast<std::uint8_t>(rand.Get() >> 15);
    draws.size = rand.GetFloat();
    draws.lifetime = rand.GetFloat();
    draws.rotation = rand.GetFloat();
    return draws;
}
} // namespace

InitialModule::InitialModule()
    : ParticleSystemModule(true)
    , randomizeRotationDirection(0.0f)
    , gravityModifier(0.0f)
    , maxNumParticles(1000)
    , rotation3D(false)
    , inheritVelocity(0.0f)
    , m_Random(0)
{
}

void InitialModule::CheckConsistency()
{
    startLifetime.SetScalar(std::min(std::max(startLifetime.GetScalar(), 0.05f), 100000.0f));
    startSize.SetScalar(std::max(0.0f, startSize.GetScalar()));
    maxNumParticles = std::max(0, maxNumParticles);
    randomizeRotationDirection = std::min(std::max(randomizeRotationDirection, 0.0f), 1.0f);
}

void InitialModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    m_Random.SetSeed(readOnly.randomSeed != 0 ? readOnly.randomSeed : GetGlobalRandomSeed());
}

void InitialModule::ResetStrippedPhysicsWarningForTests()
{
    s_WarnedStrippedPhysics = false;
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state) const
{
    if (gravityModifier == 0.0f)
        return Vector3f(0, 0, 0);
    Vector3f gravity(0.0f, -9.81f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        gravity = physics->GetGravity();
    else if (!s_WarnedStrippedPhysics)
    {
        s_WarnedStrippedPhysics = true;
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
                      "default value for gravity. Disable stripping in Player Settings to fix this.");
    }
    gravity *= gravityModifier;
    if (readOnly.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Start(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, std::size_t fromIndex, float time)
{
    const float t = time / readOnly.lengthInSec;
    Vector3f forward = emitterMatrix.MultiplyVector3(Vector3f(0, 0, 1));
    const float length = Magnitude(forward);
    forward = length > Vector3f::epsilon ? forward / length : Vector3f(0, 0, 0);
    const Vector3f position = emitterMatrix.GetPosition();

    for (std::size_t i = fromIndex; i < particles.array_size(); ++i)
    {
        const StartDraws draws = DrawStartValues(m_Random);
        const ColorRGBA32 color = Evaluate(startColor, t, draws.colorByte);
        const float size = std::max(0.0f, Evaluate(startSize, t, draws.size));
        const float lifetime = std::max(kMinimumStartLifetime, Evaluate(startLifetime, t, draws.lifetime));
        const std::uint32_t seed = m_Random.Get();
        const float sign = RotationSign(seed, randomizeRotationDirection);

        particles.position[i] = position;
        particles.velocity[i] = forward;
        particles.animatedVelocity[i] = Vector3f(0, 0, 0);
        particles.agePercent[i] = 0.0f;
        particles.invStartLifetime[i] = 1.0f / lifetime;
        particles.size[i] = size;
        particles.rotation[i] = Evaluate(startRotation, t, draws.rotation) * sign;
        if (particles.uses3DRotation)
        {
            particles.rotationX[i] = rotation3D ? Evaluate(startRotationX, t, draws.rotation) * sign : 0.0f;
            particles.rotationY[i] = rotation3D ? Evaluate(startRotationY, t, draws.rotation) * sign : 0.0f;
        }
        if (particles.usesRotationalSpeed)
        {
            particles.rotationalSpeed[i] = 0.0f;
            if (particles.uses3DRotation)
                particles.rotationalSpeedX[i] = particles.rotationalSpeedY[i] = 0.0f;
        }
        if (particles.usesInitialVelocity)
            particles.initialVelocity[i] = state.emitterVelocity;
        particles.color[i] = color;
        particles.randomSeed[i] = seed;
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = Vector3f(0, 0, 1);
        for (int a = 0; a < particles.numEmitAccumulators; ++a)
            particles.emitAccumulator[a][i] = 0.0f;
    }
}

void InitialModule::GenerateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles, const ParticleSystemEmitReplay& replay)
{
    const Matrix4x4f matrix = readOnly.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    const std::size_t first = particles.array_size();
    particles.array_reserve((first + replay.particleCount + 63) & ~static_cast<std::size_t>(63));
    const float t = replay.emissionTime / readOnly.lengthInSec;
    const Vector3f direction = matrix.MultiplyVector3(Vector3f(0, 0, 1));

    for (std::uint32_t i = 0; i < replay.particleCount; ++i)
    {
        const StartDraws draws = DrawStartValues(m_Random);
        const ColorRGBA32 color = Evaluate(startColor, t, draws.colorByte);
        const float size = std::max(0.0f, Evaluate(startSize, t, draws.size));
        const float lifetime = std::max(0.0f, Evaluate(startLifetime, t, draws.lifetime));
        float remaining = lifetime - replay.age;
        if (i < replay.rateCount)
            remaining -= (static_cast<float>(i) + replay.emitRemainder) * replay.spacingStep;
        if (!(remaining > 0.0f))
            continue;

        const std::uint32_t seed = m_Random.Get();
        const float sign = RotationSign(seed, randomizeRotationDirection);
        const std::size_t k = particles.array_size();
        particles.array_resize(k + 1);
        particles.position[k] = matrix.GetPosition();
        particles.velocity[k] = direction;
        particles.animatedVelocity[k] = Vector3f(0, 0, 0);
        particles.agePercent[k] = (1.0f - remaining / lifetime) * 100.0f;
        particles.invStartLifetime[k] = 1.0f / lifetime;
        particles.size[k] = size;
        particles.color[k] = color;
        particles.randomSeed[k] = seed;
        particles.rotation[k] = Evaluate(startRotation, t, draws.rotation) * sign;
        if (particles.uses3DRotation)
        {
            particles.rotationX[k] = Evaluate(startRotationX, t, draws.rotation) * sign;
            particles.rotationY[k] = Evaluate(startRotationY, t, draws.rotation) * sign;
        }
        if (particles.usesRotationalSpeed)
        {
            particles.rotationalSpeed[k] = 0.0f;
            if (particles.uses3DRotation)
                particles.rotationalSpeedX[k] = particles.rotationalSpeedY[k] = 0.0f;
        }
        if (particles.usesInitialVelocity)
            particles.initialVelocity[k] = state.emitterVelocity;
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[k] = Vector3f(0, 0, 1);
        for (int a = 0; a < particles.numEmitAccumulators; ++a)
            particles.emitAccumulator[a][k] = 0.0f;
    }
}

void InitialModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t fromIndex, std::size_t toIndex, float dt,
    bool clearRotationalSpeed) const
{
    const Vector3f gravity = GetGravity(readOnly, state) * dt;
    if (SqrMagnitude(gravity) > 1e-8f)
        AddToEach(particles.velocity.data(), fromIndex, toIndex, gravity);
    for (std::size_t i = fromIndex; i < toIndex; ++i)
        particles.animatedVelocity[i] = Vector3f(0, 0, 0);
    if (!particles.usesRotationalSpeed || !clearRotationalSpeed)
        return;
    std::fill(particles.rotationalSpeed.data() + fromIndex, particles.rotationalSpeed.data() + toIndex, 0.0f);
    if (particles.uses3DRotation)
        for (float* speeds : { particles.rotationalSpeedX.data(), particles.rotationalSpeedY.data() })
            std::fill(speeds + fromIndex, speeds + toIndex, 0.0f);
}
