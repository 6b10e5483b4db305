#pragma once

#include "Modules/Physics/Joint.h"
#include "Modules/Physics/JointLimitRules.h"
#include "Modules/Physics/JointRecords.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

namespace Velto
{
// A ball joint with twist limits about the axis and two swing limits: a kit D6 joint with its
// linear axes locked and the three angular ones limited.
class CharacterJoint : public Joint
{
    DECLARE_OBJECT_CLASS(CharacterJoint, Joint)

    CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CharacterJoint() override;

    void Reset() override;
    void CheckConsistency() override;
    void Create() override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    virtual void SetSwingAxis(const Vector3f& axis);
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    SoftJointLimit GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    SoftJointLimit GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    SoftJointLimit GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    SoftJointLimit GetSwing2Limit() const { return m_Swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);
    SoftJointLimitSpring GetTwistLimitSpring() const { return m_TwistLimitSpring; }
    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    SoftJointLimitSpring GetSwingLimitSpring() const { return m_SwingLimitSpring; }
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);
    bool GetEnableProjection() const { return m_EnableProjection; }
    void SetEnableProjection(bool enable);
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance);
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float angle);

private:
    physx::PxD6Joint* D6() const;
    void WriteTwistEnd(bool high);
    void WriteSwing(bool second);

    Vector3f m_SwingAxis;
    SoftJointLimitSpring m_TwistLimitSpring;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool m_EnableProjection;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
};

template<class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    JointTransferPre(transfer);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    JointLimitRules::TransferLimitPair(transfer, m_TwistLimitSpring, "m_TwistLimitSpring", m_LowTwistLimit,
        "m_LowTwistLimit", m_HighTwistLimit, "m_HighTwistLimit");
    JointLimitRules::TransferLimitPair(transfer, m_SwingLimitSpring, "m_SwingLimitSpring", m_Swing1Limit,
        "m_Swing1Limit", m_Swing2Limit, "m_Swing2Limit");
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    JointTransferPost(transfer);
}
} // namespace Velto

void RegisterClass_CharacterJoint();
