#pragma once

#include "Runtime/Core/Math/Simd/Float4.h"

// Filters that move a value toward its target over a damp time, for damped parameter changes.
namespace kelvora
{
namespace dynamics
{
struct ScalDamp
{
    float m_DampTime = 0.0f;
    float m_Value = 0.0f;

    // m_Value moves (value - m_Value) * d / (m_DampTime + d) of the way, d = |deltaTime|; a damp
    // time that is not above 0 jumps to the value.
    void Evaluate(float value, float deltaTime);
};

struct VectorDamp
{
    float m_DampTime = 0.0f;
    math::_float4 m_Value;

    // The same per lane; the damp time decides for all four lanes together.
    void Evaluate(const math::_float4& value, float deltaTime);
};
} // namespace dynamics
} // namespace kelvora
