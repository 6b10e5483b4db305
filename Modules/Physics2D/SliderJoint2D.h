#pragma once

#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/JointRecords2D.h"

// Translation along an axis at "m_Angle" degrees (the library's prismatic joint), with an
// optional motor and translation limits; the angle can follow the anchors when made.
class SliderJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D)

    SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SliderJoint2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create() override;
    void Cleanup(bool resetReference) override;

    bool GetAutoConfigureAngle() const { return m_AutoConfigureAngle; }
    void SetAutoConfigureAngle(bool automatic) { m_AutoConfigureAngle = automatic; }
    float GetAngle() const { return m_Angle; }
    void SetAngle(float angle);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool enable);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool enable);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetLimits(const JointTranslationLimits2D& limits);

    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorForce(float timeStep) const;

private:
    bool m_AutoConfigureAngle;
    float m_Angle;
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointTranslationLimits2D m_TranslationLimits;

    bool m_HasSavedReferenceAngle;
    float m_SavedReferenceAngle;
};

void RegisterClass_SliderJoint2D();

template<class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
    transfer.Align();
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    // The axis angle was measured from the vertical, and the motor speed in degrees, before.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_Angle -= 90.0f;
    else if (transfer.IsVersionSmallerOrEqual(3))
    {
        m_AutoConfigureAngle = false;
        m_Motor.m_MotorSpeed *= 0.017453292f;
    }
}
