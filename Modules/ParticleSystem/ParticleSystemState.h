#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// Settings of the whole system, read-only while it simulates.
struct ParticleSystemReadOnlyState
{
    float lengthInSec;
    MinMaxCurve startDelay;
    float speed;
    std::uint32_t randomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    bool moveWithTransform;
    int scalingMode;

    ParticleSystemReadOnlyState();
    void CheckConsistency();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// How much continuous emission the last step made, spreading new particles through the next one.
struct ParticleSystemEmissionState
{
    float inverseEmitAmount; // 1 / the particles emitted by rate in the last step; 1 below 0.0001
    float emitRemainder; // the fractional particle carried into the next step

    ParticleSystemEmissionState()
        : inverseEmitAmount(0.0f)
        , emitRemainder(0.0f)
    {
    }
    void Clear() { inverseEmitAmount = emitRemainder = 0.0f; }
};

// One recorded emission of the closed-form path.
struct ParticleSystemEmitReplay
{
    float emissionTime;
    float age;
    float emitRemainder;
    float spacingStep;
    std::uint32_t particleCount;
    std::uint32_t rateCount;
};

struct ParticleSystemSubEmitterTables;

// One wind zone of this update, in world space, its strength at the current time.
struct ParticleSystemWindZone
{
    Vector3f position;
    Vector3f direction;
    int mode;
    float radius;
    float strength;
};

// Runtime state of one system; never serialized.
struct ParticleSystemState
{
    float accumulatedDt;
    float delayT;
    bool playing;
    bool stopped;
    bool stopEmitting;
    int rayBudget;
    bool isSubEmitter;
    bool inJobUpdate;
    bool supportsProcedural;
    bool invalidateProcedural;
    bool transformNotificationPending;
    bool culled;
    bool firstUpdate;
    double cullTime;
    int numLoops;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f oldPosition;
    Vector3f emitterVelocity;
    Vector3f shapeScale;
    Vector3f emitterScale;
    MinMaxAABB minMaxAABB;
    float maxSize;
    float t;
    dynamic_array<ParticleSystemEmitReplay> emitReplay;
    // Caches of one update, filled by the external-forces and collision modules.
    dynamic_array<ParticleSystemWindZone> windZones;
    dynamic_array<Plane> collisionPlanes;
    int nextParticleToTrace;
    // The owner's sub-emitter tables and commands of this update (never null on a component's state).
    ParticleSystemSubEmitterTables* subEmitters;
    ParticleSystemEmissionState emissionState;

    ParticleSystemState();

    // Advances the time by dt, wrapping once past the duration when looping, else clamping to it.
    void Tick(const ParticleSystemReadOnlyState& readOnly, float dt);
    // Empties the sub-emitter tables and the command buffer.
    void ClearSubEmitterCommandBuffer();
};

template<class TransferFunction>
void ParticleSystemReadOnlyState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(lengthInSec, "lengthInSec");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Old data stored the delay as a plain float and scaled by shape.
        float delay = 0.0f;
        transfer.Transfer(delay, "startDelay");
        startDelay = MinMaxCurve();
        startDelay.SetScalar(delay);
    }
    else
        transfer.Transfer(startDelay, "startDelay");
    transfer.Transfer(speed, "speed");
    transfer.Transfer(randomSeed, "randomSeed");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(moveWithTransform, "moveWithTransform");
    if (transfer.IsVersionSmallerOrEqual(1))
        scalingMode = 2;
    else
        transfer.Transfer(scalingMode, "scalingMode");
}
