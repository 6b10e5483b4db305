#include "Modules/ParticleSystem/ParticleSystemParticles.h"

#include <utility>

namespace
{
template<class T>
void ResizeFilled(dynamic_array<T>& array, std::size_t n, const T& value)
{
    array.resize_uninitialized(n);
    for (std::size_t i = 0; i < n; ++i)
        array[i] = value;
}

// Every array the particle count sizes exactly, never doubling: the caller decides growth.
template<class T>
void ResizeExact(dynamic_array<T>& array, std::size_t n)
{
    if (n > array.capacity())
        array.reserve(n);
    array.resize_uninitialized(n);
}
} // namespace

ParticleSystemParticles::ParticleSystemParticles()
    : usesAxisOfRotation(false)
    , usesRotationalSpeed(false)
    , uses3DRotation(false)
    , usesInitialVelocity(false)
    , usesCollisionEvents(false)
    , numEmitAccumulators(0)
    , shareCount(1)
{
}

template<class Op>
void ParticleSystemParticles::ForEachPresentArray(Op op)
{
    op(position);
    op(velocity);
    op(animatedVelocity);
    op(rotation);
    if (uses3DRotation)
    {
        op(rotationX);
        op(rotationY);
    }
    if (usesRotationalSpeed)
    {
        op(rotationalSpeed);
        if (uses3DRotation)
        {
            op(rotationalSpeedX);
            op(rotationalSpeedY);
        }
    }
    if (usesInitialVelocity)
        op(initialVelocity);
    op(size);
    op(color);
    op(randomSeed);
    op(agePercent);
    op(invStartLifetime);
    if (usesAxisOfRotation)
        op(axisOfRotation);
    for (int i = 0; i < numEmitAccumulators; ++i)
        op(emitAccumulator[i]);
}

void ParticleSystemParticles::array_resize(std::size_t n)
{
    ForEachPresentArray([n](auto& array) { ResizeExact(array, n); });
}

void ParticleSystemParticles::array_reserve(std::size_t n)
{
    ForEachPresentArray([n](auto& array) { array.reserve(n); });
}

void ParticleSystemParticles::element_assign(std::size_t dst, std::size_t src)
{
    ForEachPresentArray([dst, src](auto& array) { array[dst] = array[src]; });
}

void ParticleSystemParticles::element_swap(std::size_t a, std::size_t b)
{
    ForEachPresentArray([a, b](auto& array) { std::swap(array[a], array[b]); });
}

void ParticleSystemParticles::array_merge_preallocated(
    const ParticleSystemParticles& src, std::size_t dst, bool withAxisOfRotation, bool withEmitAccumulators)
{
    const std::size_t n = src.array_size();
    auto copy = [n, dst](auto& to, const auto& from)
    {
        for (std::size_t i = 0; i < n; ++i)
            to[dst + i] = from[i];
    };
    copy(position, src.position);
    copy(velocity, src.velocity);
    copy(animatedVelocity, src.animatedVelocity);
    copy(rotation, src.rotation);
    if (uses3DRotation)
    {
        copy(rotationX, src.rotationX);
        copy(rotationY, src.rotationY);
    }
    if (usesRotationalSpeed)
    {
        copy(rotationalSpeed, src.rotationalSpeed);
        if (uses3DRotation)
        {
            copy(rotationalSpeedX, src.rotationalSpeedX);
            copy(rotationalSpeedY, src.rotationalSpeedY);
        }
    }
    if (usesInitialVelocity)
        copy(initialVelocity, src.initialVelocity);
    copy(size, src.size);
    copy(color, src.color);
    copy(randomSeed, src.randomSeed);
    copy(agePercent, src.agePercent);
    copy(invStartLifetime, src.invStartLifetime);
    if (withAxisOfRotation)
        copy(axisOfRotation, src.axisOfRotation);
    if (withEmitAccumulators)
        for (int i = 0; i < numEmitAccumulators; ++i)
            copy(emitAccumulator[i], src.emitAccumulator[i]);
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    usesAxisOfRotation = true;
    ResizeFilled(axisOfRotation, array_size(), Vector3f(0, 1, 0));
}

void ParticleSystemParticles::SetUsesInitialVelocity()
{
    usesInitialVelocity = true;
    ResizeFilled(initialVelocity, array_size(), Vector3f(0, 0, 0));
}

void ParticleSystemParticles::SetUses3DRotation()
{
    uses3DRotation = true;
    ResizeFilled(rotationX, array_size(), 0.0f);
    ResizeFilled(rotationY, array_size(), 0.0f);
    if (usesRotationalSpeed)
        SetUsesRotationalSpeed();
}

void ParticleSystemParticles::SetUsesRotationalSpeed()
{
    usesRotationalSpeed = true;
    ResizeFilled(rotationalSpeed, array_size(), 0.0f);
    if (uses3DRotation)
    {
        ResizeFilled(rotationalSpeedX, array_size(), 0.0f);
        ResizeFilled(rotationalSpeedY, array_size(), 0.0f);
    }
}

void ParticleSystemParticles::SetUsesEmitAccumulator(int count)
{
    if (count > kMaxEmitAccumulators)
        count = kMaxEmitAccumulators;
    for (int i = numEmitAccumulators; i < count; ++i)
        ResizeFilled(emitAccumulator[i], array_size(), 0.0f);
    numEmitAccumulators = count < 0 ? 0 : count;
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool on)
{
    if (usesCollisionEvents == on)
        return;
    usesCollisionEvents = on;
    if (!on)
        collisionEvents.Clear();
}

void ParticleSystemParticles::CopyRotationsFromRecord(std::size_t i, const ParticleSystemParticle& record)
{
    rotation[i] = record.rotation.z;
    if (uses3DRotation)
    {
        rotationX[i] = record.rotation.x;
        rotationY[i] = record.rotation.y;
    }
    if (usesRotationalSpeed)
    {
        rotationalSpeed[i] = record.angularVelocity.z;
        if (uses3DRotation)
        {
            rotationalSpeedX[i] = record.angularVelocity.x;
            rotationalSpeedY[i] = record.angularVelocity.y;
        }
    }
}

void ParticleSystemParticles::CopyFromArrayAOS(const ParticleSystemParticle* records, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const ParticleSystemParticle& record = records[i];
        position[i] = record.position;
        velocity[i] = record.velocity;
        animatedVelocity[i] = record.animatedVelocity;
        axisOfRotation[i] = record.axisOfRotation;
        CopyRotationsFromRecord(i, record);
        if (usesInitialVelocity)
            initialVelocity[i] = record.initialVelocity;
        size[i] = record.size;
        color[i] = record.color;
        randomSeed[i] = record.randomSeed;
        agePercent[i] = AgePercentFromLifetimes(record.startLifetime, record.lifetime);
        invStartLifetime[i] = 1.0f / record.startLifetime;
        emitAccumulator[0][i] = record.emitAccumulator0;
        emitAccumulator[1][i] = record.emitAccumulator1;
    }
}

void ParticleSystemParticles::CopyToArrayAOS(ParticleSystemParticle* records, int n) const
{
    for (int i = 0; i < n; ++i)
    {
        ParticleSystemParticle& record = records[i];
        record.position = position[i];
        record.velocity = velocity[i];
        record.animatedVelocity = animatedVelocity[i];
        record.initialVelocity = usesInitialVelocity ? initialVelocity[i] : Vector3f(0, 0, 0);
        record.axisOfRotation = axisOfRotation[i];
        record.rotation
            = uses3DRotation ? Vector3f(rotationX[i], rotationY[i], rotation[i]) : Vector3f(0, 0, rotation[i]);
        if (usesRotationalSpeed)
            record.angularVelocity = uses3DRotation
                ? Vector3f(rotationalSpeedX[i], rotationalSpeedY[i], rotationalSpeed[i])
                : Vector3f(0, 0, rotationalSpeed[i]);
        record.size = size[i];
        record.color = color[i];
        record.randomSeed = randomSeed[i];
        record.lifetime = (1.0f - agePercent[i] * 0.01f) / invStartLifetime[i];
        record.startLifetime = 1.0f / invStartLifetime[i];
        record.emitAccumulator0 = emitAccumulator[0][i];
        record.emitAccumulator1 = emitAccumulator[1][i];
    }
}

void ParticleSystemParticles::AddParticles(
    const ParticleSystemParticle* records, unsigned n, const Vector3f& initialVelocityValue)
{
    const std::size_t first = array_size();
    array_reserve((first + n + 63) & ~static_cast<std::size_t>(63));
    array_resize(first + n);
    for (unsigned k = 0; k < n; ++k)
    {
        const ParticleSystemParticle& record = records[k];
        const std::size_t i = first + k;
        position[i] = record.position;
        velocity[i] = record.velocity;
        animatedVelocity[i] = Vector3f(0, 0, 0);
        // A scripted start lifetime of 0 would otherwise give a NaN age that never passes 100.
        agePercent[i] = AgePercentFromLifetimes(record.startLifetime, record.lifetime);
        invStartLifetime[i] = 1.0f / record.startLifetime;
        size[i] = record.size;
        CopyRotationsFromRecord(i, record);
        if (usesInitialVelocity)
            initialVelocity[i] = initialVelocityValue;
        color[i] = record.color;
        randomSeed[i] = record.randomSeed;
        if (usesAxisOfRotation)
            axisOfRotation[i] = record.axisOfRotation;
        for (int a = 0; a < numEmitAccumulators; ++a)
            emitAccumulator[a][i] = 0.0f;
    }
}
