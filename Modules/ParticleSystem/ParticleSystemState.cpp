#include "Modules/ParticleSystem/ParticleSystemState.h"

#include "Modules/ParticleSystem/ParticleSystemSubEmitters.h"

#include <algorithm>

ParticleSystemReadOnlyState::ParticleSystemReadOnlyState()
    : lengthInSec(5.0f)
    , speed(1.0f)
    , randomSeed(0)
    , looping(true)
    , prewarm(false)
    , playOnAwake(true)
    , moveWithTransform(true)
    , scalingMode(1)
{
    startDelay.SetScalar(0.0f);
}

void ParticleSystemReadOnlyState::CheckConsistency()
{
    // NaN fails both comparisons; it takes the lower limit rather than surviving.
    if (!(lengthInSec >= 0.1f))
        lengthInSec = 0.1f;
    lengthInSec = std::min(lengthInSec, 100000.0f);
    startDelay.SetScalar(std::max(0.0f, startDelay.GetScalar()));
    speed = std::max(0.0f, speed);
}

ParticleSystemState::ParticleSystemState()
    : accumulatedDt(0.0f)
    , delayT(0.0f)
    , playing(false)
    , stopped(true)
    , stopEmitting(false)
    , rayBudget(0)
    , isSubEmitter(false)
    , inJobUpdate(false)
    , supportsProcedural(true)
    , invalidateProcedural(false)
    , transformNotificationPending(false)
    , culled(false)
    , firstUpdate(true)
    , cullTime(0.0)
    , numLoops(0)
    , localToWorld(Matrix4x4f::identity)
    , worldToLocal(Matrix4x4f::identity)
    , oldPosition(0, 0, 0)
    , emitterVelocity(0, 0, 0)
    , shapeScale(1, 1, 1)
    , emitterScale(1, 1, 1)
    , minMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
    , maxSize(0.0f)
    , t(0.0f)
    , windZones(kMemParticles)
    , collisionPlanes(kMemParticles)
    , nextParticleToTrace(0)
    , subEmitters(nullptr)
{
    ClearSubEmitterCommandBuffer();
}

void ParticleSystemState::ClearSubEmitterCommandBuffer()
{
    if (subEmitters != nullptr)
        subEmitters->Clear();
}

void ParticleSystemState::Tick(const ParticleSystemReadOnlyState& readOnly, float dt)
{
    t += dt;
    if (subEmitters != nullptr)
        for (SubEmitterEmitCommand& command : subEmitters->commands)
            command.age += dt;
    if (!readOnly.looping)
        t = std::min(t, readOnly.lengthInSec);
    else if (t > readOnly.lengthInSec)
    {
        t -= readOnly.lengthInSec;
        ++numLoops;
    }
}
