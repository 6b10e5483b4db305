#include "Modules/Animation/Runtime/Damp.h"

#include <cmath>

namespace kelvora
{
namespace dynamics
{
void ScalDamp::Evaluate(float value, float deltaTime)
{
    const float d = std::fabs(deltaTime);
    if (m_DampTime > 0.0f)
        m_Value = m_Value + (value - m_Value) * d / (m_DampTime + d);
    else
        m_Value = value;
}

void VectorDamp::Evaluate(const math::_float4& value, float deltaTime)
{
    const float d = std::fabs(deltaTime);
    if (!(m_DampTime > 0.0f))
    {
        m_Value = value;
        return;
    }
    // The step is the fraction d / (damp time + d) of the way, one correctly rounded division: a
    // value at its target moves by exactly nothing.
    m_Value = m_Value + (value - m_Value) * math::_float1(d / (m_DampTime + d));
}
} // namespace dynamics
} // namespace kelvora
