#pragma once

#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/JointRecords2D.h"

// Rotation about a shared point (the library's revolute joint), with an optional motor and
// angle limits in degrees. The reference angle survives re-creation after ordinary edits.
class HingeJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D)

    HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~HingeJoint2D() override;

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

    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool enable);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool enable);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    void SetLimits(const JointAngleLimits2D& limits);

    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

private:
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimits2D m_AngleLimits;

    bool m_HasSavedReferenceAngle;
    float m_SavedReferenceAngle;
};

void RegisterClass_HingeJoint2D();

template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}
