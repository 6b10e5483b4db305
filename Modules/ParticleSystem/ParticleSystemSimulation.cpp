// Explicit simulation and prewarm, and emission requested by scripts.
#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemSubEmitters.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The warm-up emission walks the span in fixed steps; beyond this many steps the emission phase
// it finds no longer changes what is seen, and a huge span would hang the caller.
const int kMaxPrewarmEmissionSteps = 1000000;

float FixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

// A script emits between updates, by the Transform's pose of the moment: while this lives the
// state holds that pose's matrices and scales, and the update's own come back after it.
class EmitterPoseOfTheMoment
{
public:
    explicit EmitterPoseOfTheMoment(ParticleSystem& system)
        : m_State(system.GetState())
        , m_LocalToWorld(m_State.localToWorld)
        , m_WorldToLocal(m_State.worldToLocal)
        , m_EmitterScale(m_State.emitterScale)
        , m_ShapeScale(m_State.shapeScale)
    {
        Velto::GameObject* gameObject = system.GetGameObjectPtr();
        if (Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr)
        {
            system.UpdateLocalToWorldMatrixAndScales(*transform, m_State.localToWorld);
            Matrix4x4f::Invert_General3D(m_State.localToWorld, m_State.worldToLocal);
        }
    }
    ~EmitterPoseOfTheMoment()
    {
        m_State.localToWorld = m_LocalToWorld;
        m_State.worldToLocal = m_WorldToLocal;
        m_State.emitterScale = m_EmitterScale;
        m_State.shapeScale = m_ShapeScale;
    }
    EmitterPoseOfTheMoment(const EmitterPoseOfTheMoment&) = delete;
    EmitterPoseOfTheMoment& operator=(const EmitterPoseOfTheMoment&) = delete;

private:
    ParticleSystemState& m_State;
    const Matrix4x4f m_LocalToWorld;
    const Matrix4x4f m_WorldToLocal;
    const Vector3f m_EmitterScale;
    const Vector3f m_ShapeScale;
};

void ClampLifetimeToStart(ParticleSystemParticle& record, float& maxSize)
{
    record.lifetime = std::min(record.lifetime, record.startLifetime);
    maxSize = std::max(maxSize, record.size);
}
} // namespace

void ParticleSystem::Simulate(float t, bool restart)
{
    if (restart)
    {
        m_InitialModule.ResetSeed(m_ReadOnlyState);
        m_EmissionModule.ResetSeed(m_ReadOnlyState);
        m_ShapeModule.ResetSeed(m_ReadOnlyState);
        m_CollisionModule.ResetSeed(
            m_ReadOnlyState.randomSeed != 0 ? m_ReadOnlyState.randomSeed : GetGlobalRandomSeed());
        Stop();
        Clear(true, true);
        Play(false);
        m_State.delayT -= t;
        t = std::max(-m_State.delayT, 0.0f);
        m_State.delayT = std::max(m_State.delayT, 0.0f);
        // The delay was drawn and consumed here: the update must not draw it again.
        m_State.firstUpdate = false;
        m_State.oldPosition = m_State.localToWorld.GetPosition();
        float simTime = 0.0f;
        if (ComputePrewarmStartParameters(simTime, t))
        {
            Update(*this, simTime, true, CheckSupportsProcedural(*this), 0);
            Pause();
        }
        else
        {
            Stop();
            Clear(true, true);
            // A failed start ends as a finished run does: not reported playing off the update list.
            m_State.playing = false;
        }
    }
    else
    {
        m_State.playing = true;
        Update(*this, t, true, false, 0);
        Pause();
    }
    if (m_CollisionModule.collisionMessages)
    {
        m_Particles->collisionEvents.SwapCollisionEventArrays();
        m_Particles->collisionEvents.SendCollisionEvents(*this);
    }
}

void ParticleSystem::AutoPrewarm()
{
    if (m_ReadOnlyState.prewarm && m_ReadOnlyState.looping)
        Simulate(0.0f, true);
}

bool ParticleSystem::ComputePrewarmStartParameters(float& simTime, float t)
{
    const float f = FixedDeltaTime();
    const float lifetime = m_InitialModule.startLifetime.FindMinMax().y;
    const float duration = m_ReadOnlyState.lengthInSec;
    if (!m_ReadOnlyState.looping && lifetime + duration < t)
        return false;
    simTime = std::max(lifetime, m_SubModule.GetEnabled() ? CalculateSubEmitterMaximumLifeTime(lifetime, 0) : 0.0f);
    const float r = f > 0.0f ? std::fmod(t, f) : 0.0f;
    float start = t - simTime - r;
    simTime += r;
    if (!m_ReadOnlyState.prewarm)
    {
        start = std::max(start, 0.0f);
        simTime = std::min(simTime, t);
    }
    const float sign = start < 0.0f ? -1.0f : 1.0f;
    const float span = std::fabs(start);
    if (start < 0.0f)
        start += std::ceil(-start / duration) * duration;
    // The division may leave the start a period short; past that, a period too small to move a
    // start that far before 0 would never bring it back, and the span is the precision issue below.
    if (start < 0.0f)
        start += duration;
    if (start < 0.0f)
        start = 0.0f;
    m_State.t = std::fmod(start, duration);
    const float end = start + span;
    if (!(start + f > start) || !(end + f > end))
    {
        DebugStringToFile("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
                          "likely a too large value.",
            0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    ParticleSystemEmissionState& emission = m_State.emissionState;
    emission.Clear();
    const Vector3f savedVelocity = m_State.emitterVelocity;
    m_State.emitterVelocity = Vector3f(0, 0, 0);
    int steps = 0;
    for (float i = start; i + 0.0001f < end && steps < kMaxPrewarmEmissionSteps; i += f, ++steps)
    {
        std::uint32_t rateCount = 0;
        EmitFromModules(*this, rateCount, std::fmod(i, duration), std::fmod(i + f, duration), f);
    }
    m_State.emitterVelocity = savedVelocity;
    const float accumulator = emission.emitRemainder;
    emission.emitRemainder = (sign < 0.0f ? 1.0f - accumulator : accumulator) + 0.0001f;
    return true;
}

void ParticleSystem::Emit(int count)
{
    if (count < 1)
        return;
    KeepUpdating();
    if (GetParticleCount() == 0)
        AllocateParticleArrays(*this);
    const EmitterPoseOfTheMoment pose(*this);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.AcquireMeshData(m_State.worldToLocal);
    StartParticles(*this, *m_Particles, 0.0f, m_State.t, 0.0f, 0, static_cast<std::uint32_t>(count), 0.0f);
    m_ShapeModule.ReleaseMeshData();
}

void ParticleSystem::EmitParticlesExternal(const ParticleSystemEmitParams& params, int count)
{
    m_State.invalidateProcedural = true;
    KeepUpdating();
    // A full system takes only the room left: the records beyond it are never copied.
    const std::size_t first = m_Particles->array_size();
    const std::size_t room
        = LimitParticleCount(static_cast<unsigned>(std::min<std::size_t>(first + std::max(count, 0), 0xFFFFFFFFu)))
        - std::min<std::size_t>(first, LimitParticleCount(static_cast<unsigned>(first)));
    if (count < 1 || room == 0)
        return;
    const ParticleSystemParticle& particle = params.particle;
    if (SqrMagnitude(particle.angularVelocity) != 0.0f && !m_Particles->usesRotationalSpeed)
        m_Particles->SetUsesRotationalSpeed();
    if ((particle.rotation.x != 0.0f || particle.rotation.y != 0.0f || particle.angularVelocity.x != 0.0f
            || particle.angularVelocity.y != 0.0f)
        && !m_Particles->uses3DRotation)
        m_Particles->SetUses3DRotation();
    std::vector<ParticleSystemParticle> records(room, particle);
    for (ParticleSystemParticle& record : records)
        ClampLifetimeToStart(record, m_State.maxSize);
    m_Particles->AddParticles(records.data(), static_cast<unsigned>(room), m_State.emitterVelocity);
    if (!params.keepPosition && m_ShapeModule.GetEnabled())
    {
        const EmitterPoseOfTheMoment pose(*this);
        m_ShapeModule.AcquireMeshData(m_State.worldToLocal);
        m_ShapeModule.Start(m_ReadOnlyState, m_State, *m_Particles,
            m_ReadOnlyState.moveWithTransform ? Matrix4x4f::identity : m_State.localToWorld, first, 0.0f,
            !params.useShapeDirection);
        m_ShapeModule.ReleaseMeshData();
    }
    StartVelocity(*this, *m_Particles, first, m_State.emitterVelocity, m_State.t, !params.keepSpeed);
    if (!IsPlaying())
        UpdateBounds(*this, *m_Particles);
}

void ParticleSystem::EmitParticleExternal(const ParticleSystemParticle& particle)
{
    m_State.invalidateProcedural = true;
    ParticleSystemParticle record = particle;
    ClampLifetimeToStart(record, m_State.maxSize);
    if (!(record.lifetime > 0.0f) || LimitParticleCount(GetParticleCount() + 1) <= GetParticleCount())
        return;
    KeepUpdating();
    if (SqrMagnitude(record.angularVelocity) != 0.0f && !m_Particles->usesRotationalSpeed)
        m_Particles->SetUsesRotationalSpeed();
    if ((record.rotation.x != 0.0f || record.rotation.y != 0.0f || record.angularVelocity.x != 0.0f
            || record.angularVelocity.y != 0.0f)
        && !m_Particles->uses3DRotation)
        m_Particles->SetUses3DRotation();
    m_Particles->AddParticles(&record, 1, m_State.emitterVelocity);
    if (!IsPlaying())
        UpdateBounds(*this, *m_Particles);
}

void ParticleSystem::AllocateAllStructuresOfArrays()
{
    for (ParticleSystemParticles* particles : { m_Particles, &m_ParticlesStaging })
    {
        if (!particles->usesAxisOfRotation)
            particles->SetUsesAxisOfRotation();
        particles->SetUsesEmitAccumulator(ParticleSystemParticles::kMaxEmitAccumulators);
    }
}

void ParticleSystem::SetParticlesExternal(const ParticleSystemParticle* particles, int count)
{
    m_State.invalidateProcedural = true;
    count = std::max(count, 0);
    std::vector<ParticleSystemParticle> records(particles, particles + count);
    for (ParticleSystemParticle& record : records)
        ClampLifetimeToStart(record, m_State.maxSize);
    AllocateAllStructuresOfArrays();
    m_Particles->array_resize(static_cast<std::size_t>(count));
    m_Particles->CopyFromArrayAOS(records.data(), count);
    std::size_t alive = m_Particles->array_size();
    for (std::size_t i = 0; i < alive;)
    {
        if (m_Particles->agePercent[i] > 100.0f)
            KillParticle(m_ReadOnlyState, m_State, *m_Particles, i, alive);
        else
            ++i;
    }
    m_Particles->array_resize(alive);
    UpdateBounds(*this, *m_Particles);
    if (ParticleSystemRenderer* renderer = GetRenderer())
        renderer->Update(CalculateWorldBounds());
}

void ParticleSystem::GetParticlesExternal(ParticleSystemParticle* out, int count)
{
    AllocateAllStructuresOfArrays();
    m_Particles->CopyToArrayAOS(out, std::min(count, static_cast<int>(GetParticleCount())));
}
