#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

// Xorshift-128 generator. Scripts that seed it expect the same sequence on every run, so the seeding
// rule and the step are fixed. Not safe for concurrent use.
class Rand
{
public:
    explicit Rand(std::uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(std::uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    std::uint32_t GetSeed() const { return x; }

    std::uint32_t Get()
    {
        std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // [0, 1] with both ends reachable: the low 23 bits times the float nearest 1 / 8,388,607.
    float GetFloat() { return static_cast<float>(Get() & 0x007FFFFFu) * (1.0f / 8388607.0f); }

    std::uint32_t x, y, z, w;
};

// min + (draw mod (max - min)) for min < max, mirrored for min > max; min itself without drawing when
// equal. max is never produced.
inline int RangedRandom(Rand& r, int min, int max)
{
    if (min < max)
        return static_cast<int>(static_cast<std::uint32_t>(min)
            + r.Get() % (static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min)));
    if (min > max)
        return static_cast<int>(static_cast<std::uint32_t>(min)
            - r.Get() % (static_cast<std::uint32_t>(min) - static_cast<std::uint32_t>(max)));
    return min;
}

// A draw of 0 gives max and a draw of 1 gives min.
inline float RangedRandom(Rand& r, float min, float max)
{
    float t = r.GetFloat();
    return (1.0f - t) * max + t * min;
}

Vector3f RandomUnitVector(Rand& r);
Vector2f RandomUnitVector2(Rand& r);
Vector3f RandomPointInsideUnitSphere(Rand& r);
Vector2f RandomPointInsideUnitCircle(Rand& r);
Quaternionf RandomQuaternion(Rand& r);
Quaternionf RandomQuaternionUniformDistribution(Rand& r);

// The generator behind the scripting API, seeded from the clock at start-up. Main thread only.
extern Rand gScriptingRand;
Rand& GetScriptingRand();
