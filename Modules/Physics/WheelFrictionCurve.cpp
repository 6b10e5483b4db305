#include "Modules/Physics/WheelFrictionCurve.h"

#include <cmath>

void WheelFrictionCurve::SetToDefault(int type)
{
    if (type == kForward)
    {
        m_ExtremumSlip = 0.4f;
        m_ExtremumValue = 1.0f;
        m_AsymptoteSlip = 0.8f;
        m_AsymptoteValue = 0.5f;
        m_Stiffness = 1.0f;
    }
    else if (type == kSideways)
    {
        m_ExtremumSlip = 0.2f;
        m_ExtremumValue = 1.0f;
        m_AsymptoteSlip = 0.5f;
        m_AsymptoteValue = 0.75f;
        m_Stiffness = 1.0f;
    }
}

float WheelFrictionCurve::hermiteEval(float slip) const
{
    const float x = std::fabs(slip);
    float f;
    if (x < m_ExtremumSlip)
    {
        const float t = x / m_ExtremumSlip;
        f = m_ExtremumValue * (t + t * t - t * t * t);
    }
    else if (x < m_AsymptoteSlip)
    {
        const float t = (x - m_ExtremumSlip) / (m_AsymptoteSlip - m_ExtremumSlip);
        f = m_ExtremumValue + (m_AsymptoteValue - m_ExtremumValue) * (3.0f * t * t - 2.0f * t * t * t);
    }
    else
        f = m_AsymptoteValue;
    return slip < 0.0f ? -f : f;
}

bool WheelFrictionCurve::operator!=(const WheelFrictionCurve& other) const
{
    return m_ExtremumSlip != other.m_ExtremumSlip || m_ExtremumValue != other.m_ExtremumValue
        || m_AsymptoteSlip != other.m_AsymptoteSlip || m_AsymptoteValue != other.m_AsymptoteValue
        || m_Stiffness != other.m_Stiffness;
}

void VehicleComputeTireForce(const void* shaderData, float, float longSlip, float latSlip, float, float,
    float wheelRadius, float, float, float, float tireLoad, float, float, float& wheelTorque, float& tireLongForceMag,
    float& tireLatForceMag, float& tireAlignMoment)
{
    const WheelFrictionCurve* curves = static_cast<const WheelFrictionCurve*>(shaderData);
    const WheelFrictionCurve& forward = curves[0];
    const WheelFrictionCurve& sideways = curves[1];
    const float f = forward.hermiteEval(longSlip);
    const float s = sideways.hermiteEval(latSlip);
    const float normalisedForward = f / forward.m_ExtremumValue;
    const float normalisedSideways = -s / sideways.m_ExtremumValue;
    const float k = normalisedForward * normalisedForward + normalisedSideways * normalisedSideways;
    float longitudinal = f * tireLoad;
    float lateral = -s * tireLoad;
    if (k > 1.0f)
    {
        const float scale = 1.0f / std::sqrt(k);
        longitudinal *= scale;
        lateral *= scale;
    }
    tireLongForceMag = forward.m_Stiffness * longitudinal;
    tireLatForceMag = sideways.m_Stiffness * lateral;
    wheelTorque = -(tireLongForceMag * wheelRadius);
    tireAlignMoment = 0.0f;
}
