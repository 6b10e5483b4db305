// The closed-form path, the particle bounds and the capacity estimate.
#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/Simd/Lanes.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kSizeMarginFactor = 0.71f;

// Minimum and maximum of the positions, four floats at a time over the packed x, y, z stream.
void PositionBounds(const Vector3f* positions, std::size_t count, Vector3f& outMin, Vector3f& outMax)
{
    outMin = outMax = positions[0];
    const float* data = positions[0].GetPtr();
    const std::size_t floats = count * 3;
    // Twelve floats are four whole positions: lane j of the three loads cycles x, y, z in step.
    std::size_t i = 0;
    if (floats >= 12)
    {
        namespace lanes = math::lanes;
        lanes::Register min0 = lanes::load(data), min1 = lanes::load(data + 4), min2 = lanes::load(data + 8);
        lanes::Register max0 = min0, max1 = min1, max2 = min2;
        for (i = 12; i + 12 <= floats; i += 12)
        {
            const lanes::Register a = lanes::load(data + i), b = lanes::load(data + i + 4),
                                  c = lanes::load(data + i + 8);
            min0 = lanes::min(min0, a);
            min1 = lanes::min(min1, b);
            min2 = lanes::min(min2, c);
            max0 = lanes::max(max0, a);
            max1 = lanes::max(max1, b);
            max2 = lanes::max(max2, c);
        }
        float mins[12], maxs[12];
        lanes::store(mins, min0);
        lanes::store(mins + 4, min1);
        lanes::store(mins + 8, min2);
        lanes::store(maxs, max0);
        lanes::store(maxs + 4, max1);
        lanes::store(maxs + 8, max2);
        for (int lane = 0; lane < 12; ++lane)
        {
            outMin[lane % 3] = std::min(outMin[lane % 3], mins[lane]);
            outMax[lane % 3] = std::max(outMax[lane % 3], maxs[lane]);
        }
    }
    for (std::size_t p = i / 3; p < count; ++p)
        for (int axis = 0; axis < 3; ++axis)
        {
            outMin[axis] = std::min(outMin[axis], positions[p][axis]);
            outMax[axis] = std::max(outMax[axis], positions[p][axis]);
        }
}
} // namespace

bool ParticleSystem::DetermineSupportsProcedural(const ParticleSystem& system)
{
    if (!system.m_ReadOnlyState.moveWithTransform || system.GetIsDistanceEmitter())
        return false;
    if (system.m_ExternalForcesModule.GetEnabled() || system.m_ClampVelocityModule.GetEnabled()
        || system.m_RotationBySpeedModule.GetEnabled() || system.m_CollisionModule.GetEnabled()
        || system.m_SubModule.GetEnabled())
        return false;
    const RotationModule& rotation = system.m_RotationModule;
    if (rotation.GetEnabled())
    {
        if (!CurvesSupportProcedural(rotation.curve.editorCurves, rotation.curve.minMaxState))
            return false;
        if (rotation.separateAxes
            && (!CurvesSupportProcedural(rotation.x.editorCurves, rotation.x.minMaxState)
                || !CurvesSupportProcedural(rotation.y.editorCurves, rotation.y.minMaxState)))
            return false;
    }
    for (const ParticleSystemModule* module : { static_cast<const ParticleSystemModule*>(&system.m_VelocityModule),
             static_cast<const ParticleSystemModule*>(&system.m_ForceModule) })
    {
        if (!module->GetEnabled())
            continue;
        const MinMaxCurve* curves[3];
        if (module == &system.m_VelocityModule)
        {
            curves[0] = &system.m_VelocityModule.x;
            curves[1] = &system.m_VelocityModule.y;
            curves[2] = &system.m_VelocityModule.z;
        }
        else
        {
            if (system.m_ForceModule.randomizePerFrame)
                return false;
            curves[0] = &system.m_ForceModule.x;
            curves[1] = &system.m_ForceModule.y;
            curves[2] = &system.m_ForceModule.z;
        }
        for (const MinMaxCurve* curve : curves)
            if (!CurvesSupportProcedural(curve->editorCurves, curve->minMaxState))
                return false;
    }
    return true;
}

bool ParticleSystem::CheckSupportsProcedural(const ParticleSystem& system)
{
    // The renderer draws every mode as a plain quad, so a stretched mode has no tails that the
    // closed form would miss.
    return system.m_State.supportsProcedural && !system.m_State.invalidateProcedural;
}

void ParticleSystem::StartParticlesProcedural(
    ParticleSystem& system, float toT, float dt, std::uint32_t rateCount, std::uint32_t count)
{
    ParticleSystemState& state = system.m_State;
    std::uint32_t sum = 0;
    for (const ParticleSystemEmitReplay& replay : state.emitReplay)
        sum += replay.particleCount;
    const std::uint32_t total = system.LimitParticleCount(count + sum);
    if (total <= sum)
        return;
    ParticleSystemEmitReplay replay = { toT, 0.0f, state.emissionState.emitRemainder,
        state.emissionState.inverseEmitAmount * dt, total - sum, rateCount };
    state.emitReplay.push_back(replay);
}

void ParticleSystem::UpdateProcedural(ParticleSystem& system, ParticleSystemParticles& particles)
{
    ParticleSystemState& state = system.m_State;
    const ParticleSystemReadOnlyState& readOnly = system.m_ReadOnlyState;
    particles.array_resize(0);
    std::size_t sum = 0;
    for (const ParticleSystemEmitReplay& replay : state.emitReplay)
        sum += replay.particleCount;
    particles.array_reserve(sum);
    for (std::size_t r = 0; r < state.emitReplay.size();)
    {
        const ParticleSystemEmitReplay replay = state.emitReplay[r];
        const std::size_t first = particles.array_size();
        system.m_InitialModule.GenerateProcedural(readOnly, state, particles, replay);
        if (system.m_ShapeModule.GetEnabled())
            system.m_ShapeModule.Start(readOnly, state, particles,
                readOnly.moveWithTransform ? Matrix4x4f::identity : state.localToWorld, first, replay.emissionTime,
                true);
        const Vector3f gravity = system.m_InitialModule.GetGravity(readOnly, state);
        const float normalizedT = replay.emissionTime / readOnly.lengthInSec;
        for (std::size_t i = first; i < particles.array_size(); ++i)
        {
            const std::size_t k = i - first;
            particles.velocity[i] *= Evaluate(system.m_InitialModule.startSpeed, normalizedT,
                GenerateRandom(particles.randomSeed[i] - kParticleStartSpeedSeedOffset));
            const float age = k < replay.rateCount
                ? replay.age + (static_cast<float>(k) + replay.emitRemainder) * replay.spacingStep
                : replay.age;
            particles.position[i] += particles.velocity[i] * age + gravity * (0.5f * age * age);
            particles.velocity[i] += gravity * age;
        }
        if (particles.array_size() == first)
        {
            state.emitReplay[r] = state.emitReplay.back();
            state.emitReplay.pop_back();
            continue;
        }
        ++r;
    }
    if (system.m_RotationModule.GetEnabled())
        system.m_RotationModule.UpdateProcedural(state, particles, system.m_InitialModule.randomizeRotationDirection);
    if (system.m_VelocityModule.GetEnabled())
        system.m_VelocityModule.UpdateProcedural(readOnly, state, particles);
    if (system.m_ForceModule.GetEnabled())
        system.m_ForceModule.UpdateProcedural(readOnly, state, particles);
}

void ParticleSystem::UpdateBounds(ParticleSystem& system, const ParticleSystemParticles& particles)
{
    ParticleSystemState& state = system.m_State;
    const ParticleSystemRenderer* renderer = system.GetRenderer();
    // Every drawing mode is a quad in this renderer: the stretched and mesh extras do not apply.
    MinMaxAABB& bounds = state.minMaxAABB;
    bounds.Init();
    const InitialModule& initial = system.m_InitialModule;
    if (CheckSupportsProcedural(system))
    {
        const float lifetime = initial.startLifetime.FindMinMax().y;
        const Vector2f speed = initial.startSpeed.FindMinMax();
        bounds.Encapsulate(Vector3f(0, 0, lifetime * speed.x));
        bounds.Encapsulate(Vector3f(0, 0, lifetime * speed.y));
        if (system.m_ShapeModule.GetEnabled())
            system.m_ShapeModule.CalculateProceduralBounds(
                bounds, state.shapeScale, Vector2f(lifetime * speed.x, lifetime * speed.y));
        const Vector3f gravity = initial.GetGravity(system.m_ReadOnlyState, state) * (0.5f * lifetime * lifetime);
        for (int axis = 0; axis < 3; ++axis)
        {
            bounds.m_Max[axis] += std::max(gravity[axis], 0.0f);
            bounds.m_Min[axis] += std::min(gravity[axis], 0.0f);
        }
        for (int module = 0; module < 2; ++module)
        {
            MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            if (module == 0 && system.m_VelocityModule.GetEnabled())
                system.m_VelocityModule.CalculateProceduralBounds(box, state.worldToLocal, lifetime);
            else if (module == 1 && system.m_ForceModule.GetEnabled())
                system.m_ForceModule.CalculateProceduralBounds(box, state.worldToLocal, lifetime);
            else
                continue;
            bounds.m_Max += box.m_Max;
            bounds.m_Min += box.m_Min;
        }
    }
    else if (particles.array_size() != 0)
        PositionBounds(particles.position.data(), particles.array_size(), bounds.m_Min, bounds.m_Max);
    else
        bounds.Encapsulate(Vector3f(0, 0, 0));

    float margin = initial.startSize.FindMinMax().y * kSizeMarginFactor;
    if (system.m_SizeModule.GetEnabled())
        margin *= system.m_SizeModule.curve.FindMinMax().y;
    if (system.m_SizeBySpeedModule.GetEnabled())
        margin *= system.m_SizeBySpeedModule.curve.FindMinMax().y;
    margin = std::max(margin, state.maxSize);
    if (renderer != nullptr)
    {
        const Vector3f& pivot = renderer->GetPivot();
        margin += std::max(std::fabs(pivot.x), std::max(std::fabs(pivot.y), std::fabs(pivot.z)));
    }
    bounds.Expand(margin);
}

AABB ParticleSystem::CalculateWorldBounds() const
{
    const AABB local(m_State.minMaxAABB);
    if (!m_ReadOnlyState.moveWithTransform)
        return local;
    AABB world;
    TransformAABB(local, m_State.localToWorld, world);
    return world;
}

std::uint32_t ParticleSystem::CalculateMaxActiveParticles() const
{
    const float lifetime = m_InitialModule.startLifetime.FindMinMax().y;
    const float rate = m_EmissionModule.GetEmissionDataRef().rate.FindMinMax().y;
    const float ratePart = std::ceil(lifetime * rate);
    // Non-finite or huge products count as the largest estimate; the caller limits it anyway.
    std::uint32_t result = ratePart >= 0.0f && ratePart < 4.0e9f ? static_cast<std::uint32_t>(ratePart) : 0u;
    if (!(ratePart < 4.0e9f))
        result = 0xFFFFFFFFu;
    const ParticleSystemEmissionData& data = m_EmissionModule.GetEmissionDataRef();
    const int bursts = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    std::uint32_t burstPart = 0;
    for (int i = 0; i < bursts; ++i)
    {
        std::uint32_t sum = 0;
        for (int j = i; j < bursts && data.burstTime[j] <= data.burstTime[i] + lifetime; ++j)
            sum += std::max(data.burstParticleCount[j], data.burstParticleMaxCount[j]);
        burstPart = std::max(burstPart, sum);
    }
    return result > 0xFFFFFFFFu - burstPart ? 0xFFFFFFFFu : result + burstPart;
}
