// One system's update: the three stages, fixed sub-steps, emission, ageing and death.
#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Modules/ParticleSystem/Modules/ParticleLaneLoops.h"
#include "Modules/ParticleSystem/ParticleSystemGeometryJob.h"

#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemSubEmitters.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kMaxSubStep = 0.03f;
const float kMinSubStep = 0.00001f;

std::size_t RoundDownTo64(std::size_t n)
{
    return n & ~static_cast<std::size_t>(63);
}

void AdvanceRotations(ParticleSystemParticles& particles, std::size_t i, float dt)
{
    if (!particles.usesRotationalSpeed)
        return;
    if (particles.uses3DRotation)
    {
        particles.rotationX[i] += dt * particles.rotationalSpeedX[i];
        particles.rotationY[i] += dt * particles.rotationalSpeedY[i];
    }
    particles.rotation[i] += dt * particles.rotationalSpeed[i];
}

} // namespace

unsigned ParticleSystem::LimitParticleCount(unsigned count) const
{
    return std::min(count, static_cast<unsigned>(std::max(0, m_InitialModule.maxNumParticles)));
}

std::size_t ParticleSystem::AddNewParticles(ParticleSystemParticles& particles, unsigned count) const
{
    const std::size_t old = particles.array_size();
    const std::size_t wanted = std::min<std::size_t>(old + count, 0xFFFFFFFFu);
    const std::size_t limited = LimitParticleCount(static_cast<unsigned>(wanted));
    particles.array_reserve(RoundDownTo64(limited + 63));
    particles.array_resize(limited);
    return std::min(limited, old);
}

void ParticleSystem::AddStagingBuffer(ParticleSystem& system)
{
    ParticleSystemParticles& staging = system.m_ParticlesStaging;
    const std::size_t count = staging.array_size();
    if (count == 0)
        return;
    ParticleSystemParticles& particles = *system.m_Particles;
    const std::size_t first = particles.array_size();
    particles.array_resize(first + count);
    particles.array_merge_preallocated(
        staging, first, particles.usesRotationalSpeed, particles.numEmitAccumulators != 0);
    staging.array_resize(0);
}

namespace
{
void EvaluateRenderModules(const ColorModule& color, const ColorBySpeedModule& colorBySpeed, const SizeModule& size,
    const SizeBySpeedModule& sizeBySpeed, const UVModule& uv, const ParticleSystemParticles& particles,
    ColorRGBA32* colors, float* sizes, float* frames, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
    {
        colors[i] = particles.color[i];
        sizes[i] = particles.size[i];
    }
    if (color.GetEnabled())
        color.Update(particles, colors, from, to);
    if (colorBySpeed.GetEnabled())
        colorBySpeed.Update(particles, colors, from, to);
    if (size.GetEnabled())
        size.Update(particles, sizes, from, to);
    if (sizeBySpeed.GetEnabled())
        sizeBySpeed.Update(particles, sizes, from, to);
    if (frames == nullptr)
        return;
    if (uv.GetEnabled())
        uv.Update(particles, frames, from, to);
    else
        std::fill(frames + from, frames + to, 0.0f);
}
} // namespace

void ParticleSystem::UpdateModulesNonIncremental(const ParticleSystem& system, const ParticleSystemParticles& particles,
    ColorRGBA32* colors, float* sizes, float* frames, std::size_t from, std::size_t to)
{
    EvaluateRenderModules(system.m_ColorModule, system.m_ColorBySpeedModule, system.m_SizeModule,
        system.m_SizeBySpeedModule, system.m_UVModule, particles, colors, sizes, frames, from, to);
}

void ParticleSystem::UpdateModulesNonIncremental(const ParticleSystemNonIncrementalModules& modules,
    const ParticleSystemParticles& particles, ColorRGBA32* colors, float* sizes, float* frames, std::size_t from,
    std::size_t to)
{
    EvaluateRenderModules(modules.color, modules.colorBySpeed, modules.size, modules.sizeBySpeed, modules.uv, particles,
        colors, sizes, frames, from, to);
}

void ParticleSystem::AllocateParticleArrays(ParticleSystem& system)
{
    ParticleSystemRenderer* renderer = system.GetRenderer();
    const bool mesh = renderer != nullptr && renderer->GetRenderMode() == kSRMMesh;
    const bool rotation3D = (system.m_InitialModule.GetEnabled() && system.m_InitialModule.rotation3D)
        || (system.m_RotationModule.GetEnabled() && system.m_RotationModule.separateAxes)
        || (system.m_RotationBySpeedModule.GetEnabled() && system.m_RotationBySpeedModule.separateAxes);
    const bool rotationalSpeed = system.m_RotationModule.GetEnabled() || system.m_RotationBySpeedModule.GetEnabled();
    const InheritVelocityModule& inherit = system.m_InheritVelocityModule;
    const bool initialVelocity = inherit.GetEnabled() && inherit.mode == kInheritVelocityInitial
        && (inherit.curve.GetMode() == kMMCCurve || inherit.curve.GetMode() == kMMCTwoCurves);
    for (ParticleSystemParticles* particles : { system.m_Particles, &system.m_ParticlesStaging })
    {
        if (mesh && !particles->usesAxisOfRotation)
            particles->SetUsesAxisOfRotation();
        if (rotation3D && !particles->uses3DRotation)
            particles->SetUses3DRotation();
        if (rotationalSpeed && !particles->usesRotationalSpeed)
            particles->SetUsesRotationalSpeed();
        if (initialVelocity && !particles->usesInitialVelocity)
            particles->SetUsesInitialVelocity();
    }
}

void ParticleSystem::Update0(ParticleSystem& system, float deltaTime, bool fixedTimeStep)
{
    ParticleSystemState& state = system.m_State;
    state.oldPosition = state.localToWorld.GetPosition();
    if (Velto::Transform* transform
        = system.GetGameObjectPtr() != nullptr ? system.GetGameObject().QueryComponentTransform() : nullptr)
    {
        system.UpdateLocalToWorldMatrixAndScales(*transform, state.localToWorld);
        Matrix4x4f::Invert_General3D(state.localToWorld, state.worldToLocal);
    }
    AddStagingBuffer(system);
    if (system.m_ShapeModule.GetEnabled())
        system.m_ShapeModule.AcquireMeshData(state.worldToLocal);
    std::size_t subEmitterCount = 0;
    if (system.m_SubModule.GetEnabled())
    {
        const int births = system.m_SubModule.GetSubEmitterTypeCount(kParticleSystemSubTypeBirth);
        if (births > 0)
        {
            system.m_Particles->SetUsesEmitAccumulator(births);
            system.m_ParticlesStaging.SetUsesEmitAccumulator(births);
        }
        subEmitterCount = static_cast<std::size_t>(SetupSubEmitters(system, state));
    }
    if (state.inJobUpdate)
    {
        std::size_t capacity = 0;
        if (subEmitterCount != 0)
            capacity = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(subEmitterCount)
                    * CalculateMaximumSubEmitterEmitCount(system, state, deltaTime, fixedTimeStep),
                ParticleSystemSubEmitterTables::kMaxCommands));
        state.subEmitters->commands.clear();
        state.subEmitters->commands.reserve(capacity);
        state.subEmitters->commandCapacity = capacity;
    }
    if (system.m_ExternalForcesModule.GetEnabled())
        system.m_ExternalForcesModule.Allocate(system.m_ReadOnlyState, state);
    if (system.m_CollisionModule.GetEnabled())
        system.m_CollisionModule.Allocate(system.m_ReadOnlyState, state);
}

void ParticleSystem::Update1(ParticleSystem& system, ParticleSystemParticles& particles, float deltaTime,
    bool fixedTimeStep, bool procedural, int rayBudget)
{
    ParticleSystemState& state = system.m_State;
    const ParticleSystemReadOnlyState& readOnly = system.m_ReadOnlyState;
    state.rayBudget = rayBudget;
    if (state.firstUpdate)
    {
        state.oldPosition = state.localToWorld.GetPosition();
        if (state.cullTime == 0.0)
            state.delayT = Evaluate(readOnly.startDelay, 0.0f, GenerateRandom(readOnly.randomSeed));
        state.firstUpdate = false;
    }
    if (state.playing && deltaTime > 0.0001f)
        state.emitterVelocity = readOnly.moveWithTransform
            ? Vector3f(0, 0, 0)
            : (state.localToWorld.GetPosition() - state.oldPosition) / deltaTime;
    AllocateParticleArrays(system);
    if (system.m_ExternalForcesModule.GetEnabled())
        system.m_ExternalForcesModule.Cache(readOnly, state);
    if (system.m_CollisionModule.GetEnabled())
        system.m_CollisionModule.Cache(readOnly, state);

    deltaTime *= std::max(readOnly.speed, 0.0f);
    float subStep;
    if (fixedTimeStep)
    {
        TimeManager* time = GetTimeManagerPtr();
        subStep = time != nullptr ? time->GetFixedDeltaTime() : deltaTime;
    }
    else if (deltaTime <= kMaxSubStep)
        subStep = deltaTime;
    else
        subStep = deltaTime / std::ceil(deltaTime / kMaxSubStep);
    // Also refuses NaN: nothing is simulated and the bounds stay.
    if (!(subStep >= kMinSubStep))
        return;

    if (state.playing)
    {
        state.accumulatedDt += deltaTime;
        if (system.GetIsDistanceEmitter() && !state.stopEmitting)
        {
            float toT = state.t + state.accumulatedDt;
            toT = readOnly.looping ? std::fmod(toT, readOnly.lengthInSec) : std::min(toT, readOnly.lengthInSec);
            std::uint32_t rateCount = 0;
            const std::uint32_t count = EmitFromModules(system, rateCount, state.t, toT, deltaTime);
            StartParticles(system, particles, state.t, toT, deltaTime, rateCount, count, 0.0f);
        }
        Update1Incremental(system, particles, subStep, procedural);
        if (procedural)
            UpdateProcedural(system, particles);
    }
    UpdateBounds(system, particles);
}

void ParticleSystem::Update1Incremental(
    ParticleSystem& system, ParticleSystemParticles& particles, float subStep, bool procedural)
{
    ParticleSystemState& state = system.m_State;
    const ParticleSystemReadOnlyState& readOnly = system.m_ReadOnlyState;
    if (state.delayT > 0.0f)
    {
        state.delayT -= state.accumulatedDt;
        state.accumulatedDt = std::max(-state.delayT, 0.0f);
        state.delayT = std::max(state.delayT, 0.0f);
    }
    float step = subStep;
    while (state.accumulatedDt >= step)
    {
        // Long backlogs (after a pause, a cull or a prewarm) take longer steps.
        if (state.accumulatedDt > 10.0f && step <= 1.0f)
            step = std::min(readOnly.lengthInSec, 1.0f);
        else if (state.accumulatedDt > 5.0f && step <= 0.2f)
            step = std::min(readOnly.lengthInSec, 0.2f);
        else if (state.accumulatedDt <= 5.0f)
            step = subStep;

        const float fromT = state.t;
        state.Tick(readOnly, step);
        const float stepsLeft = std::max(state.accumulatedDt / step - 1.0f, 0.0f);
        const float toT = state.t;
        if (!readOnly.looping && toT >= readOnly.lengthInSec)
            system.Stop();

        if (!procedural)
            UpdateModulesIncremental(system, particles, 0, step);
        else
            for (ParticleSystemEmitReplay& replay : state.emitReplay)
                replay.age += step;

        if (!system.GetIsDistanceEmitter() && !state.stopEmitting)
        {
            std::uint32_t rateCount = 0;
            const std::uint32_t count = EmitFromModules(system, rateCount, fromT, toT, step);
            if (procedural)
                StartParticlesProcedural(system, toT, step, rateCount, count);
            else
                StartParticles(system, particles, fromT, toT, step, rateCount, count, stepsLeft);
        }
        state.accumulatedDt -= step;
        AddStagingBuffer(system);
        // The wind reads the bounds between steps.
        if (!procedural && state.accumulatedDt >= step && system.m_ExternalForcesModule.GetEnabled())
            UpdateBounds(system, particles);
    }
}

void ParticleSystem::UpdateModulesIncremental(
    ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex, float dt)
{
    UpdateModulesPreSimulationIncremental(system, particles, fromIndex, particles.array_size(), dt);
    SimulateParticles(system, particles, fromIndex, dt);
    UpdateModulesPostSimulationIncremental(system, particles, fromIndex, dt);
}

void ParticleSystem::UpdateModulesPostSimulationIncremental(
    ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex, float dt)
{
    if (system.m_SubModule.GetEnabled())
        system.m_SubModule.Update(
            system.m_ReadOnlyState, system.m_State, particles, fromIndex, particles.array_size(), dt);
    if (system.m_CollisionModule.GetEnabled())
        system.m_CollisionModule.Update(system.m_ReadOnlyState, system.m_State, particles, fromIndex, dt);
}

void ParticleSystem::UpdateModulesPreSimulationIncremental(
    ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex, std::size_t toIndex, float dt)
{
    if (fromIndex == toIndex)
        return;
    const bool clearRotationalSpeed
        = system.m_RotationModule.GetEnabled() || system.m_RotationBySpeedModule.GetEnabled();
    const ParticleSystemReadOnlyState& readOnly = system.m_ReadOnlyState;
    const ParticleSystemState& state = system.m_State;
    system.m_InitialModule.Update(readOnly, state, particles, fromIndex, toIndex, dt, clearRotationalSpeed);
    const float randomizeRotationDirection = system.m_InitialModule.randomizeRotationDirection;
    if (system.m_RotationModule.GetEnabled())
        system.m_RotationModule.Update(readOnly, state, particles, randomizeRotationDirection, fromIndex, toIndex);
    if (system.m_VelocityModule.GetEnabled())
        system.m_VelocityModule.Update(readOnly, state, particles, fromIndex, toIndex);
    if (system.m_InheritVelocityModule.GetEnabled())
        system.m_InheritVelocityModule.Update(readOnly, state, particles, fromIndex, toIndex);
    if (system.m_ForceModule.GetEnabled())
        system.m_ForceModule.Update(readOnly, state, particles, fromIndex, toIndex, dt);
    if (system.m_ExternalForcesModule.GetEnabled())
        system.m_ExternalForcesModule.Update(readOnly, state, particles, fromIndex, toIndex, dt);
    if (system.m_ClampVelocityModule.GetEnabled())
        system.m_ClampVelocityModule.Update(readOnly, state, particles, fromIndex, toIndex, dt);
    if (system.m_RotationBySpeedModule.GetEnabled())
        system.m_RotationBySpeedModule.Update(
            readOnly, state, particles, randomizeRotationDirection, fromIndex, toIndex);
}

void ParticleSystem::SimulateParticles(
    ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex, float dt)
{
    // Ageing, killing and moving in one pass over the arrays: a dead particle takes the last one into
    // its slot, which is aged and moved in its turn, so every survivor is aged and moved once, as in
    // an ageing pass followed by a moving one.
    std::size_t count = particles.array_size();
    float* agePercent = particles.agePercent.data();
    const float* invStartLifetime = particles.invStartLifetime.data();
    Vector3f* position = particles.position.data();
    const Vector3f* velocity = particles.velocity.data();
    const Vector3f* animatedVelocity = particles.animatedVelocity.data();
    const float ageStep = dt * 100.0f;
    for (std::size_t i = fromIndex; i < count;)
    {
        agePercent[i] += ageStep * invStartLifetime[i];
        // Not "<= 100": an age that is not a number dies too.
        if (!(agePercent[i] <= 100.0f))
        {
            KillParticle(system.m_ReadOnlyState, system.m_State, particles, i, count);
            continue;
        }
        position[i] += (velocity[i] + animatedVelocity[i]) * dt;
        ++i;
    }
    particles.array_resize(count);
    if (!particles.usesRotationalSpeed)
        return;
    // Array by array, so each loop is one stream of adds.
    if (particles.uses3DRotation)
    {
        AddScaled(particles.rotationX.data(), particles.rotationalSpeedX.data(), fromIndex, count, dt);
        AddScaled(particles.rotationY.data(), particles.rotationalSpeedY.data(), fromIndex, count, dt);
    }
    AddScaled(particles.rotation.data(), particles.rotationalSpeed.data(), fromIndex, count, dt);
}

std::uint32_t ParticleSystem::EmitFromModules(
    ParticleSystem& system, std::uint32_t& rateCount, float fromT, float toT, float dt)
{
    rateCount = 0;
    if (!system.m_EmissionModule.GetEnabled())
        return 0;
    std::uint32_t total = 0;
    EmissionModule::Emit(system.m_State.emissionState, total, rateCount, system.m_EmissionModule.GetRandom(),
        system.m_EmissionModule.GetEmissionDataRef(), system.m_State.emitterVelocity, fromT, toT, dt,
        system.m_ReadOnlyState.lengthInSec);
    return total;
}

void ParticleSystem::StartParticles(ParticleSystem& system, ParticleSystemParticles& particles, float, float toT,
    float dt, std::uint32_t rateCount, std::uint32_t count, float stepsLeft)
{
    if (count == 0)
        return;
    const std::size_t first = system.AddNewParticles(particles, count);
    const ParticleSystemState& state = system.m_State;
    const Matrix4x4f matrix = system.m_ReadOnlyState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    StartModules(
        system, state.emissionState, state.emitterVelocity, matrix, particles, first, dt, toT, rateCount, stepsLeft);
}

void ParticleSystem::StartModules(ParticleSystem& system, const ParticleSystemEmissionState& emission,
    const Vector3f& emitterVelocity, const Matrix4x4f& matrix, ParticleSystemParticles& particles,
    std::size_t fromIndex, float dt, float t, std::uint32_t rateCount, float stepsLeft)
{
    ParticleSystemState& state = system.m_State;
    system.m_InitialModule.Start(system.m_ReadOnlyState, state, particles, matrix, fromIndex, t);
    if (system.m_ShapeModule.GetEnabled())
        system.m_ShapeModule.Start(system.m_ReadOnlyState, state, particles, matrix, fromIndex, t, true);
    StartVelocity(system, particles, fromIndex, emitterVelocity, t, true);

    std::size_t count = particles.array_size();
    for (std::size_t i = fromIndex; i < count;)
    {
        const std::size_t k = i - fromIndex;
        float birth = 0.0f;
        if (k < rateCount)
            birth = std::min(
                std::max((static_cast<float>(k) + emission.emitRemainder) * emission.inverseEmitAmount, 0.0f), 1.0f);
        const float h = birth * dt;
        UpdateModulesPreSimulationIncremental(system, particles, i, i + 1, h);
        particles.position[i] -= emitterVelocity * ((stepsLeft + birth) * dt);
        particles.agePercent[i] += h * 100.0f * particles.invStartLifetime[i];
        if (!(particles.agePercent[i] <= 100.0f))
        {
            KillParticle(system.m_ReadOnlyState, state, particles, i, count);
            continue;
        }
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * h;
        AdvanceRotations(particles, i, h);
        if (system.m_SubModule.GetEnabled())
            system.m_SubModule.Update(system.m_ReadOnlyState, state, particles, i, i + 1, h);
        ++i;
    }
    particles.array_resize(count);
}

void ParticleSystem::StartVelocity(ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex,
    const Vector3f& emitterVelocity, float t, bool applyStartSpeed)
{
    const float normalizedT = t / system.m_ReadOnlyState.lengthInSec;
    const InheritVelocityModule& inherit = system.m_InheritVelocityModule;
    const bool inheriting = !system.m_ReadOnlyState.moveWithTransform && inherit.GetEnabled()
        && inherit.mode == kInheritVelocityInitial
        && (inherit.curve.GetMode() == kMMCScalar || inherit.curve.GetMode() == kMMCTwoConstants);
    for (std::size_t i = fromIndex; i < particles.array_size(); ++i)
    {
        if (applyStartSpeed)
            particles.velocity[i] *= Evaluate(system.m_InitialModule.startSpeed, normalizedT,
                GenerateRandom(particles.randomSeed[i] - kParticleStartSpeedSeedOffset));
        if (inheriting)
            particles.velocity[i] += emitterVelocity
                * Evaluate(inherit.curve, normalizedT,
                    GenerateRandom(particles.randomSeed[i] + kParticleInheritVelocitySeedOffset));
    }
}

namespace
{
template<class Function>
void ForEachSubEmitterShape(ParticleSystemSubEmitterTables& tables, Function function)
{
    for (dynamic_array<ParticleSystemSubEmitterData>& table : tables.records)
        for (ParticleSystemSubEmitterData& record : table)
            if (record.emitter != nullptr)
                function(record.emitter->GetShapeModule(), *record.emitter);
}
} // namespace

void ParticleSystem::Update2(ParticleSystem& system, bool fixedTimeStep)
{
    // The sub-emitters' meshes are held through this update's sub-emissions only (a sub-emitter's own
    // update may have let go of them already, and it may be destroyed before the records are cleared).
    ParticleSystemSubEmitterTables& subEmitters = *system.m_State.subEmitters;
    if (!subEmitters.commands.empty())
    {
        ForEachSubEmitterShape(subEmitters,
            [](ShapeModule& shape, ParticleSystem& emitter)
            {
                if (shape.GetEnabled())
                    shape.AcquireMeshData(emitter.GetState().worldToLocal);
            });
        PlaybackSubEmitterCommandBuffer(system, system.m_State, fixedTimeStep);
    }
    ForEachSubEmitterShape(subEmitters, [](ShapeModule& shape, ParticleSystem&) { shape.ReleaseMeshData(); });
    system.m_State.ClearSubEmitterCommandBuffer();
    ExternalForcesModule::FreeCache(system.m_State);
    CollisionModule::FreeCache(system.m_State);
    system.m_ShapeModule.ReleaseMeshData();
    AddStagingBuffer(system);
    if (ParticleSystemRenderer* renderer = system.GetRenderer())
        renderer->Update(system.CalculateWorldBounds());
    if (system.m_State.transformNotificationPending)
    {
        system.m_State.transformNotificationPending = false;
        if (Velto::Transform* transform
            = system.GetGameObjectPtr() != nullptr ? system.GetGameObject().QueryComponentTransform() : nullptr)
            transform->SendTransformChanged(8);
    }
}
