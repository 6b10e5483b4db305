#pragma once

#include "Runtime/Serialization/SerializeTraits.h"

// A tire's force factor as a function of its slip: a cubic rise to the extremum, an eased fall to
// the asymptote, flat beyond it; the stiffness multiplies the final force.
struct WheelFrictionCurve
{
    enum CurveType
    {
        kForward = 0,
        kSideways = 1
    };

    float m_ExtremumSlip = 0.0f;
    float m_ExtremumValue = 0.0f;
    float m_AsymptoteSlip = 0.0f;
    float m_AsymptoteValue = 0.0f;
    float m_Stiffness = 0.0f;

    // The forward or sideways default; another type leaves the curve as it is.
    void SetToDefault(int type);
    // The force factor at the slip, with the slip's sign.
    float hermiteEval(float slip) const;
    bool operator!=(const WheelFrictionCurve& other) const;

    DECLARE_SERIALIZE(WheelFrictionCurve)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ExtremumSlip, "m_ExtremumSlip");
        transfer.Transfer(m_ExtremumValue, "m_ExtremumValue");
        transfer.Transfer(m_AsymptoteSlip, "m_AsymptoteSlip");
        transfer.Transfer(m_AsymptoteValue, "m_AsymptoteValue");
        transfer.Transfer(m_Stiffness, "m_Stiffness");
    }
};

// The vehicles' tire model: shaderData is a wheel's forward curve with its sideways curve right
// after it. The combined force is pulled back onto the friction ellipse; only the tire load and
// the two slips are read.
void VehicleComputeTireForce(const void* shaderData, float tireFriction, float longSlip, float latSlip, float camber,
    float wheelOmega, float wheelRadius, float recipWheelRadius, float restTireLoad, float normalisedTireLoad,
    float tireLoad, float gravity, float recipGravity, float& wheelTorque, float& tireLongForceMag,
    float& tireLatForceMag, float& tireAlignMoment);
