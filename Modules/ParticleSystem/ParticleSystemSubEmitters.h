#pragma once

#include "Modules/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class ParticleSystem;
class ParticleSystemParticles;

enum ParticleSystemSubEmitterType
{
    kParticleSystemSubTypeBirth = 0,
    kParticleSystemSubTypeCollision = 1,
    kParticleSystemSubTypeDeath = 2,
    kParticleSystemSubTypeCount = 3
};

// What a sub-emitter needs to emit on its parent's behalf for one update.
struct ParticleSystemSubEmitterData
{
    ParticleSystemEmissionData emissionData;
    float startDelay = 0.0f;
    float lengthInSec = 0.0f; // the largest float when the sub-emitter loops
    float startLifetime = 0.0f;
    ParticleSystem* emitter = nullptr;

    // Copies the emitter's emission settings and marks it a sub-emitter.
    void Init(ParticleSystem* subSystem);
};

// One queued sub-emission, played back after the parent's update.
struct SubEmitterEmitCommand
{
    ParticleSystemEmissionState emissionState;
    Vector3f position; // world
    Vector3f velocity; // world, the parent particle's total velocity
    int subEmitterType;
    int subEmitterIndex;
    int count;
    std::uint32_t rateCount;
    float step;
    float time;
    float age; // grows with every later step of the parent
};

// The sub-emitter tables and the command buffer of one update; empty between updates.
struct ParticleSystemSubEmitterTables
{
    enum
    {
        kMaxCommands = 1024
    };

    dynamic_array<ParticleSystemSubEmitterData> records[kParticleSystemSubTypeCount];
    dynamic_array<SubEmitterEmitCommand> commands;
    std::size_t commandCapacity = 0;

    ParticleSystemSubEmitterTables();
    void Clear();
};

// Emission of a sub-emitter for one particle event at parent time t of a step dt: queued during the
// job update (dropped when the buffer is full), emitted at once otherwise. Returns the count.
int RecordEmit(ParticleSystemEmissionState& emissionState, const ParticleSystemSubEmitterData& data,
    const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state, const ParticleSystemParticles& particles,
    int type, int subIndex, std::size_t particleIndex, float t, float dt, float duration);

// Fires the death sub-emitters for particle index, then moves the last particle into its slot and
// shrinks count; the caller resizes the storage.
void KillParticle(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t index, std::size_t& count);

// Fires every collision sub-emitter once for particle index.
void FireCollisionSubEmitters(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
    const ParticleSystemParticles& particles, std::size_t index);
