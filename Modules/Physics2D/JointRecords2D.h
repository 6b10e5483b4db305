#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cmath>

// The small records the motorised joints serialize: a motor, angle and translation limits, and
// the wheel's suspension. Angles are degrees; the joints convert for the library.

struct JointMotor2D
{
    static const char* GetTypeString() { return "JointMotor2D"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
    void CheckConsistency();

    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;
};

struct JointAngleLimits2D
{
    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
    void CheckConsistency();

    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;
};

struct JointTranslationLimits2D
{
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
    void CheckConsistency();

    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;
};

struct JointSuspension2D
{
    static const char* GetTypeString() { return "JointSuspension2D"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        if (transfer.IsOldVersion(1))
        {
            // The first form stored the axis itself.
            Vector2f axis(0.0f, 1.0f);
            transfer.Transfer(axis, "m_LocalAxis");
            m_Angle = std::isfinite(axis.x) && std::isfinite(axis.y) ? std::atan2(axis.y, axis.x) * 57.29578f : 90.0f;
        }
        else
            transfer.Transfer(m_Angle, "m_Angle");
    }
    void CheckConsistency();

    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    float m_Angle = 90.0f;
};
