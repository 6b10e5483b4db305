#pragma once

#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

// The first draw of a generator seeded with seed, in [0, 1]: a particle's choices derive from its
// stored seed plus a fixed per-property offset, so they stay the same for its whole life.
inline float GenerateRandom(std::uint32_t seed)
{
    Rand rand(seed);
    return rand.GetFloat();
}

// Bits 15 to 22 of the first draw: the per-particle weight of colour blends.
inline std::uint8_t GenerateRandomByte(std::uint32_t seed)
{
    Rand rand(seed);
    return static_cast<std::uint8_t>(rand.Get() >> 15);
}

// Fixed offsets of a particle's seed, one per property that draws from it.
const std::uint32_t kParticleStartSpeedSeedOffset = 1767223837u;
const std::uint32_t kParticleInheritVelocitySeedOffset = 3401255u;

// The process-wide seed counter for systems without a fixed seed: increments, then returns.
std::uint32_t GetGlobalRandomSeed();
void ResetGlobalRandomSeed();

// (scale, offset) mapping range.x to 0 and range.y to 1.
inline Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range)
{
    const float scale = 1.0f / (range.y - range.x);
    return Vector2f(scale, -range.x * scale);
}
