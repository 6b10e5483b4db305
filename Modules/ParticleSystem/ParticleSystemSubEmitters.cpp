// Sub-emitters: the per-update tables, recording and playing back their emissions, and the sub
// module's references.
#include "Modules/ParticleSystem/ParticleSystemSubEmitters.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const float kLoopingSubEmitterDuration = std::numeric_limits<float>::max();

int PackPair(ParticleSystem* first, ParticleSystem* second, ParticleSystem** out)
{
    int count = 0;
    if (first != nullptr)
        out[count++] = first;
    if (second != nullptr)
        out[count++] = second;
    return count;
}

// The emission frame of a sub-emission: +Z along the parent's travel, translated to its position.
Matrix4x4f SubEmissionMatrix(const SubEmitterEmitCommand& command)
{
    const Vector3f d = NormalizeSafe(command.velocity, Vector3f(0, 0, 0));
    const float a = std::fabs(Dot(d, Vector3f(0, 0, 1)));
    const Vector3f up = Vector3f(0, 0, 1) * (1.0f - a) + Vector3f(0, 1, 0) * a;
    Matrix3x3f rotation;
    if (!LookRotationToMatrix(d, up, &rotation))
        rotation = Matrix3x3f::identity;
    Matrix4x4f matrix = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix.Get(row, column) = rotation.Get(row, column);
    matrix.SetPosition(command.position);
    return matrix;
}
} // namespace

void ParticleSystemSubEmitterData::Init(ParticleSystem* subSystem)
{
    ParticleSystem::AllocateParticleArrays(*subSystem);
    emitter = subSystem;
    emissionData = subSystem->GetEmissionModule().GetEmissionDataRef();
    ParticleSystemState& state = subSystem->GetState();
    state.isSubEmitter = true;
    state.stopEmitting = true;
    state.invalidateProcedural = true;
    if (subSystem->GetShapeModule().GetEnabled())
        subSystem->GetShapeModule().AcquireMeshData(state.worldToLocal);
}

ParticleSystemSubEmitterTables::ParticleSystemSubEmitterTables()
    : records { dynamic_array<ParticleSystemSubEmitterData>(kMemParticles),
        dynamic_array<ParticleSystemSubEmitterData>(kMemParticles),
        dynamic_array<ParticleSystemSubEmitterData>(kMemParticles) }
    , commands(kMemParticles)
{
}

void ParticleSystemSubEmitterTables::Clear()
{
    for (dynamic_array<ParticleSystemSubEmitterData>& table : records)
    {
        for (ParticleSystemSubEmitterData& record : table)
            record.~ParticleSystemSubEmitterData();
        table.clear();
    }
    commands.clear();
    commandCapacity = 0;
}

int RecordEmit(ParticleSystemEmissionState& emissionState, const ParticleSystemSubEmitterData& data,
    const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state, const ParticleSystemParticles& particles,
    int type, int subIndex, std::size_t particleIndex, float t, float dt, float duration)
{
    if (data.emitter == nullptr)
        return 0;
    Vector3f position = particles.position[particleIndex];
    Vector3f velocity = particles.velocity[particleIndex] + particles.animatedVelocity[particleIndex];
    if (readOnly.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
    std::uint32_t total = 0, rateCount = 0;
    EmissionModule::Emit(emissionState, total, rateCount, data.emitter->GetEmissionModule().GetRandom(),
        data.emissionData, velocity, std::max(t - dt, 0.0f), t, dt, duration);
    if (total == 0)
        return 0;
    SubEmitterEmitCommand command;
    command.emissionState = emissionState;
    command.position = position;
    command.velocity = velocity;
    command.subEmitterType = type;
    command.subEmitterIndex = subIndex;
    command.count = static_cast<int>(std::min<std::uint32_t>(total, 0x7FFFFFFFu));
    command.rateCount = rateCount;
    command.step = dt;
    command.time = t;
    command.age = 0.0f;
    if (!state.inJobUpdate)
        ParticleSystem::Emit(*data.emitter, command, 1);
    else if (state.subEmitters != nullptr && state.subEmitters->commands.size() < state.subEmitters->commandCapacity)
        state.subEmitters->commands.push_back(command);
    return command.count;
}

namespace
{
void FireOnce(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    const ParticleSystemParticles& particles, std::size_t index, int type)
{
    if (state.subEmitters == nullptr)
        return;
    dynamic_array<ParticleSystemSubEmitterData>& records = state.subEmitters->records[type];
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        ParticleSystemEmissionState fresh;
        RecordEmit(
            fresh, records[i], readOnly, state, particles, type, static_cast<int>(i), index, 0.0001f, 0.0001f, 1.0f);
    }
}
} // namespace

void KillParticle(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t index, std::size_t& count)
{
    FireOnce(readOnly, state, particles, index, kParticleSystemSubTypeDeath);
    particles.element_assign(index, count - 1);
    --count;
}

void FireCollisionSubEmitters(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    const ParticleSystemParticles& particles, std::size_t index)
{
    FireOnce(readOnly, state, particles, index, kParticleSystemSubTypeCollision);
}

// ---- the sub module ----

int SubModule::GetSubEmitterPtrsBirth(ParticleSystem** out) const
{
    return PackPair(subEmitterBirth, subEmitterBirth1, out);
}

int SubModule::GetSubEmitterPtrsCollision(ParticleSystem** out) const
{
    return PackPair(subEmitterCollision, subEmitterCollision1, out);
}

int SubModule::GetSubEmitterPtrsDeath(ParticleSystem** out) const
{
    return PackPair(subEmitterDeath, subEmitterDeath1, out);
}

int SubModule::GetSubEmitterPtrs(ParticleSystem** out) const
{
    std::fill(out, out + kMaxSubEmitters, nullptr);
    int count = GetSubEmitterPtrsBirth(out);
    count += GetSubEmitterPtrsCollision(out + count);
    count += GetSubEmitterPtrsDeath(out + count);
    return count;
}

int SubModule::GetSubEmitterTypeCount(int type) const
{
    ParticleSystem* scratch[2];
    switch (type)
    {
    case kParticleSystemSubTypeBirth:
        return GetSubEmitterPtrsBirth(scratch);
    case kParticleSystemSubTypeCollision:
        return GetSubEmitterPtrsCollision(scratch);
    case kParticleSystemSubTypeDeath:
        return GetSubEmitterPtrsDeath(scratch);
    default:
        return 0;
    }
}

void SubModule::RemoveDuplicatePtrs(ParticleSystem** ptrs)
{
    for (int i = 0; i < kMaxSubEmitters; ++i)
        for (int j = i + 1; j < kMaxSubEmitters; ++j)
            if (ptrs[i] != nullptr && ptrs[i] == ptrs[j])
                ptrs[i] = nullptr;
}

void SubModule::Update(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt) const
{
    if (state.subEmitters == nullptr)
        return;
    dynamic_array<ParticleSystemSubEmitterData>& births = state.subEmitters->records[kParticleSystemSubTypeBirth];
    const std::size_t count = std::min<std::size_t>(births.size(), particles.numEmitAccumulators);
    for (std::size_t i = 0; i < count; ++i)
    {
        const ParticleSystemSubEmitterData& data = births[i];
        for (std::size_t j = from; j < to; ++j)
        {
            const float age = particles.agePercent[j] * 0.01f / particles.invStartLifetime[j];
            const float e = age - data.startDelay;
            if (!(e >= 0.0f && e < data.lengthInSec))
                continue;
            ParticleSystemEmissionState emission;
            emission.emitRemainder = particles.emitAccumulator[i][j];
            RecordEmit(emission, data, readOnly, state, particles, kParticleSystemSubTypeBirth, static_cast<int>(i), j,
                e, dt, data.lengthInSec);
            particles.emitAccumulator[i][j] = emission.emitRemainder;
        }
    }
}

// ---- the owner's side ----

int ParticleSystem::SetupSubEmitters(ParticleSystem& system, ParticleSystemState& state)
{
    ParticleSystemSubEmitterTables& tables = *state.subEmitters;
    tables.Clear();
    ParticleSystem* pointers[kParticleSystemSubTypeCount][2];
    const int counts[kParticleSystemSubTypeCount] = { system.m_SubModule.GetSubEmitterPtrsBirth(pointers[0]),
        system.m_SubModule.GetSubEmitterPtrsCollision(pointers[1]),
        system.m_SubModule.GetSubEmitterPtrsDeath(pointers[2]) };
    int total = 0;
    for (int type = 0; type < kParticleSystemSubTypeCount; ++type)
    {
        dynamic_array<ParticleSystemSubEmitterData>& table = tables.records[type];
        for (int i = 0; i < counts[type]; ++i)
        {
            ParticleSystem* subSystem = pointers[type][i];
            ParticleSystemSubEmitterData& record = table.push_back_construct();
            if (type == kParticleSystemSubTypeBirth)
            {
                const ParticleSystemReadOnlyState& subReadOnly = subSystem->m_ReadOnlyState;
                record.startDelay = Evaluate(subReadOnly.startDelay, 0.0f, GenerateRandom(subReadOnly.randomSeed));
                record.lengthInSec = subReadOnly.looping ? kLoopingSubEmitterDuration : subReadOnly.lengthInSec;
                record.startLifetime = subSystem->m_InitialModule.startLifetime.GetScalar();
            }
            record.Init(subSystem);
        }
        total += counts[type];
    }
    return total;
}

std::uint32_t ParticleSystem::CalculateMaximumSubEmitterEmitCount(
    ParticleSystem& system, ParticleSystemState& state, float deltaTime, bool fixedTimeStep)
{
    const ParticleSystemReadOnlyState& readOnly = system.m_ReadOnlyState;
    float step;
    if (fixedTimeStep)
    {
        TimeManager* time = GetTimeManagerPtr();
        step = time != nullptr ? time->GetFixedDeltaTime() : deltaTime;
    }
    else if (deltaTime <= 0.03f)
        step = deltaTime;
    else
        step = deltaTime / std::ceil(deltaTime / 0.03f);
    step *= std::max(readOnly.speed, 0.0f);
    if (!(step >= 0.0001f))
        return 0;
    // Bounded: a frame of more than a few thousand steps estimates the buffer's cap anyway.
    std::uint64_t n = system.GetParticleCount(), sum = 0;
    float remaining = deltaTime, from = state.t;
    ParticleSystemEmissionState scratch;
    int guard = 0;
    while (remaining >= step && guard++ < 4096)
    {
        remaining -= step;
        float to = from + (deltaTime - remaining);
        float stepPassed = step;
        if (readOnly.looping)
            to = std::fmod(to, readOnly.lengthInSec);
        else
        {
            to = std::min(to, readOnly.lengthInSec);
            stepPassed = to - from;
        }
        std::uint32_t total = 0, rateCount = 0;
        if (system.m_EmissionModule.GetEnabled())
            EmissionModule::Emit(scratch, total, rateCount, system.m_EmissionModule.GetRandom(),
                system.m_EmissionModule.GetEmissionDataRef(), state.emitterVelocity, from, to, stepPassed,
                readOnly.lengthInSec);
        n += total;
        sum += n;
        from = to;
    }
    const std::uint64_t result = sum + n + 5;
    return result > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(result);
}

float ParticleSystem::CalculateSubEmitterMaximumLifeTime(float lifetime, int depth) const
{
    const ParticleSystem* chain[kMaxSubEmitterChain];
    return SubEmitterMaximumLifeTime(*this, lifetime, depth, chain, 0);
}

float ParticleSystem::SubEmitterMaximumLifeTime(
    const ParticleSystem& system, float lifetime, int depth, const ParticleSystem** chain, int chainLength)
{
    // Sub-emitter graphs may be cyclic (two systems each other's sub-emitter): a system already on
    // the chain being followed is skipped, so every chain ends.
    if (chainLength >= kMaxSubEmitterChain)
        return 0.0f;
    chain[chainLength++] = &system;
    ParticleSystem* pointers[SubModule::kMaxSubEmitters];
    system.m_SubModule.GetSubEmitterPtrs(pointers);
    float result = 0.0f;
    for (ParticleSystem* subSystem : pointers)
    {
        if (subSystem == nullptr || std::find(chain, chain + chainLength, subSystem) != chain + chainLength)
            continue;
        const float d = lifetime + subSystem->m_InitialModule.startLifetime.FindMinMax().y;
        result = std::max(result, std::max(d, SubEmitterMaximumLifeTime(*subSystem, d, depth, chain, chainLength)));
    }
    return result;
}

void ParticleSystem::PlaybackSubEmitterCommandBuffer(ParticleSystem& system, ParticleSystemState& state, bool)
{
    ParticleSystemSubEmitterTables& tables = *state.subEmitters;
    ParticleSystem* pointers[kParticleSystemSubTypeCount][2];
    const int counts[kParticleSystemSubTypeCount] = { system.m_SubModule.GetSubEmitterPtrsBirth(pointers[0]),
        system.m_SubModule.GetSubEmitterPtrsCollision(pointers[1]),
        system.m_SubModule.GetSubEmitterPtrsDeath(pointers[2]) };
    for (const SubEmitterEmitCommand& command : tables.commands)
    {
        const int type = command.subEmitterType;
        if (type < 0 || type >= kParticleSystemSubTypeCount || command.subEmitterIndex < 0
            || command.subEmitterIndex >= counts[type])
            continue;
        ParticleSystem* subSystem = pointers[type][command.subEmitterIndex];
        if (subSystem != nullptr)
            Emit(*subSystem, command, 0);
    }
    tables.commands.clear();
}

void ParticleSystem::Emit(ParticleSystem& subSystem, const SubEmitterEmitCommand& command, int mode)
{
    if (command.count < 1)
        return;
    Matrix4x4f matrix = SubEmissionMatrix(command);
    Vector3f velocity = command.velocity;
    ParticleSystemState& subState = subSystem.m_State;
    const ParticleSystemReadOnlyState& subReadOnly = subSystem.m_ReadOnlyState;
    if (subReadOnly.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices3x4(subState.worldToLocal, matrix, local);
        matrix = local;
        velocity = subState.worldToLocal.MultiplyVector3(velocity);
    }
    float t = command.time;
    if (subReadOnly.looping)
        t = std::fmod(t, subReadOnly.lengthInSec);
    ParticleSystemParticles& target = mode == 1 ? subSystem.m_ParticlesStaging : *subSystem.m_Particles;
    const std::size_t first = subSystem.AddNewParticles(target, static_cast<unsigned>(command.count));
    StartModules(
        subSystem, command.emissionState, velocity, matrix, target, first, command.step, t, command.rateCount, 0.0f);
    if (first == 0)
        subSystem.KeepUpdating();
    TimeManager* time = GetTimeManagerPtr();
    const float fixedStep = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    if (fixedStep > 0.0001f)
        for (float age = command.age; age >= fixedStep; age -= fixedStep)
            UpdateModulesIncremental(subSystem, target, first, fixedStep);
}
