#pragma once

#include "Modules/ParticleSystem/ParticleCollisionEvents.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// One particle as scripts exchange it; the layout is shared with managed code and must not change.
struct ParticleSystemParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f initialVelocity;
    Vector3f axisOfRotation;
    Vector3f rotation;
    Vector3f angularVelocity;
    float size;
    ColorRGBA32 color;
    std::uint32_t randomSeed;
    float lifetime; // remaining, in seconds
    float startLifetime;
    float emitAccumulator0;
    float emitAccumulator1;
};
static_assert(sizeof(ParticleSystemParticle) == 112, "scripts exchange particles as 112-byte records");
static_assert(offsetof(ParticleSystemParticle, lifetime) == 96, "scripts read the lifetime at byte 96");
static_assert(offsetof(ParticleSystemParticle, startLifetime) == 100, "scripts read the start lifetime at byte 100");

// The live particles of one system as parallel arrays. Optional attributes have arrays only once their
// switch is on, and every bulk operation walks the present arrays in step.
class ParticleSystemParticles
{
public:
    enum
    {
        kMaxEmitAccumulators = 2
    };

    ParticleSystemParticles();

    std::size_t array_size() const { return position.size(); }
    void array_resize(std::size_t n);
    void array_reserve(std::size_t n);
    void element_assign(std::size_t dst, std::size_t src);
    void element_swap(std::size_t a, std::size_t b);
    // Copies all of src's particles to dst on; this record must be large enough already.
    void array_merge_preallocated(
        const ParticleSystemParticles& src, std::size_t dst, bool withAxisOfRotation, bool withEmitAccumulators);

    void SetUsesAxisOfRotation();
    void SetUsesInitialVelocity();
    void SetUses3DRotation();
    void SetUsesRotationalSpeed();
    void SetUsesEmitAccumulator(int count);
    void SetUsesCollisionEvents(bool on);
    bool GetUsesCollisionEvents() const { return usesCollisionEvents; }

    // The record must already have n particles.
    void CopyFromArrayAOS(const ParticleSystemParticle* records, int n);
    void CopyToArrayAOS(ParticleSystemParticle* records, int n) const;
    void AddParticles(const ParticleSystemParticle* records, unsigned n, const Vector3f& initialVelocityValue);

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> initialVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotationX;
    dynamic_array<float> rotationY;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeedX;
    dynamic_array<float> rotationalSpeedY;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<std::uint32_t> randomSeed;
    dynamic_array<float> agePercent;
    dynamic_array<float> invStartLifetime;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];
    CollisionEvents collisionEvents;

    bool usesAxisOfRotation;
    bool usesRotationalSpeed;
    bool uses3DRotation;
    bool usesInitialVelocity;
    bool usesCollisionEvents;
    int numEmitAccumulators;
    // The system and its pending geometry jobs; changed atomically.
    int shareCount;

private:
    // Rotation z, and x, y with 3D rotation; angular velocity likewise with rotational speed.
    void CopyRotationsFromRecord(std::size_t i, const ParticleSystemParticle& record);
    // Calls op(array) for every present array, in one fixed order.
    template<class Op>
    void ForEachPresentArray(Op op);
};

// Age as a percentage of the start lifetime; a start lifetime of 0 counts as newborn rather than NaN.
inline float AgePercentFromLifetimes(float startLifetime, float lifetime)
{
    return startLifetime == 0.0f ? 0.0f : (startLifetime - lifetime) / startLifetime * 100.0f;
}
