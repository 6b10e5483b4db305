#pragma once

#include "Modules/Physics/Joint.h"
#include "Modules/Physics/JointRecords.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

namespace Velto
{
// Rotation about one axis, with a motor, a spring towards a target angle and angle limits. The
// kit joint is revolute, or a D6 joint with only its twist free while the spring acts without
// the motor (the spring is the D6 twist drive); the kind is switched at run time.
class HingeJoint : public Joint
{
    DECLARE_OBJECT_CLASS(HingeJoint, Joint)

    HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~HingeJoint() override;

    void CheckConsistency() override;
    void Create() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    JointMotor GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    JointSpring GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    JointLimits GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use);
    // Degrees in (-180, 180]; 0 without a kit joint.
    float GetAngle() const;
    // Degrees per second about the hinge axis; 0 without a kit joint.
    float GetVelocity() const;

    static JointMotor SanitizeJointMotor(JointMotor motor);
    static JointSpring SanitizeJointSpring(JointSpring spring);
    static JointLimits SanitizeJointLimits(JointLimits limits);

private:
    bool BuildUseSpringInternal() const { return m_UseSpring && !m_UseMotor; }
    bool IsD6() const;
    bool PxJointSupportsInternalState() const;
    void GetClampedLimits(float& lower, float& upper) const;
    void GetLocalFrames(physx::PxTransform& frame0, physx::PxTransform& frame1) const;
    void ReleaseAndCreateJoint();
    void WriteStateOnNewJoint(const physx::PxTransform& frame0, const physx::PxTransform& frame1);
    void WriteJointMotor();
    void WriteUseMotor();
    void WriteJointSpring();
    void WriteJointLimits();
    void WriteTwistLimitAsLimited();
    void WriteUseLimits();
    void SwitchKindIfNeeded(bool spring);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    Quaternionf m_InitialRelativeRotation;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
    bool m_UseSpringInternal;
};

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    JointTransferPre(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    JointTransferPost(transfer);
}
} // namespace Velto

void RegisterClass_HingeJoint();
