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
    const float sum = m_DampTime + d;
    // rcp refines the estimate twice; an exact 0 keeps the raw (infinite) estimate.
    const math::_float1 inverse = sum == 0.0f ? math::_float1(_mm_rcp_ps(_mm_set1_ps(sum))) : math::rcp(sum);
    m_Value = m_Value + (value - m_Value) * (math::_float1(d) * inverse);
}
} // namespace dynamics
} // namespace kelvora
