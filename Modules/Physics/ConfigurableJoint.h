#pragma once

#include "Modules/Physics/Joint.h"
#include "Modules/Physics/JointLimitRules.h"
#include "Modules/Physics/JointRecords.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

namespace Velto
{
// The kit's D6 joint almost one to one: six motions, linear, twist and swing limits with their
// springs, six drives towards target poses and velocities, projection, a frame given in world
// space and bodies that exchange roles. Any setting change re-applies the whole configuration.
class ConfigurableJoint : public Joint
{
    DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint)

    ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ConfigurableJoint() override;

    void Reset() override;
    void CheckConsistency() override;
    void Create() override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    virtual void SetSecondaryAxis(const Vector3f& axis);
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Motion indices: 0-2 linear x, y, z; 3-5 angular x, y, z.
    int GetMotion(int index) const { return m_Motions[index]; }
    void SetMotion(int index, int motion);
    SoftJointLimit GetLinearLimit() const { return m_LinearLimit; }
    void SetLinearLimit(const SoftJointLimit& limit);
    SoftJointLimit GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    SoftJointLimit GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    SoftJointLimit GetAngularYLimit() const { return m_AngularYLimit; }
    void SetAngularYLimit(const SoftJointLimit& limit);
    SoftJointLimit GetAngularZLimit() const { return m_AngularZLimit; }
    void SetAngularZLimit(const SoftJointLimit& limit);
    SoftJointLimitSpring GetLinearLimitSpring() const { return m_LinearLimitSpring; }
    void SetLinearLimitSpring(const SoftJointLimitSpring& spring);
    SoftJointLimitSpring GetAngularXLimitSpring() const { return m_AngularXLimitSpring; }
    void SetAngularXLimitSpring(const SoftJointLimitSpring& spring);
    SoftJointLimitSpring GetAngularYZLimitSpring() const { return m_AngularYZLimitSpring; }
    void SetAngularYZLimitSpring(const SoftJointLimitSpring& spring);
    // Drive indices: 0-2 x, y, z; 3 angular x; 4 angular yz; 5 slerp.
    JointDrive GetDrive(int index) const { return *DriveAt(index); }
    void SetDrive(int index, const JointDrive& drive);
    int GetProjectionMode() const { return m_ProjectionMode; }
    void SetProjectionMode(int mode);
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance);
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float angle);
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    void SetRotationDriveMode(int mode);
    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    void SetTargetPosition(const Vector3f& position);
    Quaternionf GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    Vector3f GetTargetVelocity() const { return m_TargetVelocity; }
    void SetTargetVelocity(const Vector3f& velocity);
    Vector3f GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    void SetConfiguredInWorldSpace(bool value);
    bool GetSwapBodies() const { return m_SwapBodies; }
    void SetSwapBodies(bool value);

private:
    physx::PxD6Joint* D6() const;
    JointDrive* DriveAt(int index);
    const JointDrive* DriveAt(int index) const;
    void ApplyKeepConfigurationSpace();
    void SetupD6();
    void FinalizeCreateD6();

    int m_Motions[6];
    SoftJointLimitSpring m_LinearLimitSpring;
    SoftJointLimit m_LinearLimit;
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive;
    JointDrive m_YDrive;
    JointDrive m_ZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_SlerpDrive;
    int m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int m_RotationDriveMode;
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};

template<class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    JointTransferPre(transfer);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_Motions[0], "m_XMotion");
    transfer.Transfer(m_Motions[1], "m_YMotion");
    transfer.Transfer(m_Motions[2], "m_ZMotion");
    transfer.Transfer(m_Motions[3], "m_AngularXMotion");
    transfer.Transfer(m_Motions[4], "m_AngularYMotion");
    transfer.Transfer(m_Motions[5], "m_AngularZMotion");
    if (transfer.IsOldVersion(1))
    {
        SoftJointLimitVelto4 linear;
        transfer.Transfer(linear, "m_LinearLimit");
        m_LinearLimitSpring.spring = linear.spring;
        m_LinearLimitSpring.damper = linear.damper;
        m_LinearLimit.limit = linear.limit;
        m_LinearLimit.bounciness = linear.bounciness;
        m_LinearLimit.contactDistance = 0.0f;
    }
    else
    {
        transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    }
    JointLimitRules::TransferLimitPair(transfer, m_AngularXLimitSpring, "m_AngularXLimitSpring", m_LowAngularXLimit,
        "m_LowAngularXLimit", m_HighAngularXLimit, "m_HighAngularXLimit");
    JointLimitRules::TransferLimitPair(transfer, m_AngularYZLimitSpring, "m_AngularYZLimitSpring", m_AngularYLimit,
        "m_AngularYLimit", m_AngularZLimit, "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation", 0x200000);
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
    JointTransferPost(transfer);
}
} // namespace Velto

void RegisterClass_ConfigurableJoint();
