#pragma once

#include "Runtime/Core/Math/Simd/Float4.h"

#include <cstdint>

// One slot's step of a weighted blend: the first input to reach a slot starts it from zero, every
// input adds its weighted value and its weight. Shared by the blend of whole value arrays and by
// the clips that blend their values straight into a mixer's, so both give the same bits.
namespace kelvora
{
// q negated in all four lanes when its dot product with p has its sign bit set (negative zero too).
inline math::_float4 SignAligned(const math::_float4& p, const math::_float4& q)
{
    return math::chgsign(q, math::_float4(math::dot(p, q)));
}

// A position or scale (kQuaternion false), or a quaternion turned to the blend's side first.
template<bool kQuaternion>
inline void BlendVectorSlot(
    math::_float4& output, float& weightSum, uint8_t& outputMask, const math::_float4& value, float weight)
{
    if (outputMask == 0)
    {
        weightSum = 0.0f;
        output = math::float4Zero();
        outputMask = 1;
    }
    weightSum += weight;
    const math::_float4 aligned = kQuaternion ? SignAligned(output, value) : value;
    output += aligned * math::_float1(weight);
}

inline void BlendFloatSlot(float& output, float& weightSum, uint8_t& outputMask, float value, float weight)
{
    if (outputMask == 0)
    {
        weightSum = 0.0f;
        output = 0.0f;
        outputMask = 1;
    }
    weightSum += weight;
    output += value * weight;
}

// The heaviest input wins, the first among equals; a NaN weight never does.
inline void BlendIntSlot(int32_t& output, float& heaviest, uint8_t& outputMask, int32_t value, float weight)
{
    if (outputMask == 0)
    {
        heaviest = -1.0f;
        output = 0;
        outputMask = 1;
    }
    if (heaviest < weight)
    {
        heaviest = weight;
        output = value;
    }
}
} // namespace kelvora
