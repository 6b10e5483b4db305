#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

// The most particles one legacy emitter holds: four quad corners each still fit 16-bit indices.
const unsigned kMaxLegacyParticles = 16250;

// One live legacy particle. Plain values only: the array is copied and swapped by bytes.
struct Particle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

typedef dynamic_array<Particle, 16> ParticleArray;

// The managed Particle as scripts read and write it: angles in degrees, colour as four floats.
struct SimpleParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};
static_assert(sizeof(SimpleParticle) == 60, "the managed Particle is 60 bytes");

// What the emitter shares with its animator, collider and renderer on every update.
struct PrivateParticleInfo
{
    MinMaxAABB aabb;
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hasEmitted = false;
    bool isEmitting = false;
};

// The last particle moves into the slot and the array shrinks by one.
inline void KillParticle(ParticleArray& particles, unsigned index)
{
    particles[index] = particles.back();
    particles.pop_back();
}
