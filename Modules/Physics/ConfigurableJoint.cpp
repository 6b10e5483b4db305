#include "Modules/Physics/ConfigurableJoint.h"

#include "Modules/Physics/JointUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

using namespace physx;
using namespace JointUtility;
using namespace JointLimitRules;

namespace Velto
{
IMPLEMENT_OBJECT_CLASS(ConfigurableJoint)
IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

namespace
{
const int kConfigurableLocked = 0;
const int kConfigurableLimited = 1;
const int kConfigurableFree = 2;

// A motion from data or a script: one the kit does not know is an error and locks the axis, which
// is what the kit kept for it when it was handed such a motion.
int KnownMotion(int motion, int instanceID)
{
    return StoredInRangeOr(
        motion, kConfigurableLocked, kConfigurableFree, kConfigurableLocked, "ConfigurableJoint motion", instanceID);
}

PxD6JointDrive ConfigurableKitDrive(const JointDrive& drive)
{
    return PxD6JointDrive(drive.positionSpring, drive.positionDamper, drive.maximumForce, false);
}
} // namespace

ConfigurableJoint::ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Motions { 2, 2, 2, 2, 2, 2 }
    , m_ProjectionMode(0)
    , m_ProjectionDistance(0.1f)
    , m_ProjectionAngle(180.0f)
    , m_RotationDriveMode(0)
    , m_ConfiguredInWorldSpace(false)
    , m_SwapBodies(false)
    , m_TargetPosition(Vector3f::zero)
    , m_TargetRotation(Quaternionf::identity())
    , m_TargetVelocity(Vector3f::zero)
    , m_TargetAngularVelocity(Vector3f::zero)
    , m_SecondaryAxis(0.0f, 1.0f, 0.0f)
{
}

ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::Reset()
{
    Super::Reset();
    std::fill(m_Motions, m_Motions + 6, 2);
    m_LinearLimitSpring = SoftJointLimitSpring();
    m_LinearLimit = SoftJointLimit();
    m_AngularXLimitSpring = SoftJointLimitSpring();
    m_LowAngularXLimit = SoftJointLimit();
    m_HighAngularXLimit = SoftJointLimit();
    m_AngularYZLimitSpring = SoftJointLimitSpring();
    m_AngularYLimit = SoftJointLimit();
    m_AngularZLimit = SoftJointLimit();
    for (int index = 0; index < 6; ++index)
        *DriveAt(index) = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f::zero;
    m_TargetRotation = Quaternionf::identity();
    m_TargetVelocity = Vector3f::zero;
    m_TargetAngularVelocity = Vector3f::zero;
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    for (int& motion : m_Motions)
        motion = KnownMotion(motion, GetInstanceID());
    m_LinearLimit = SanitizeLinearLimit(m_LinearLimit);
    m_LowAngularXLimit = SanitizeTwistLimit(m_LowAngularXLimit, m_HighAngularXLimit, false);
    m_HighAngularXLimit = SanitizeTwistLimit(m_LowAngularXLimit, m_HighAngularXLimit, true);
    m_AngularYLimit = SanitizeSwingLimit(m_AngularYLimit);
    m_AngularZLimit = SanitizeSwingLimit(m_AngularZLimit);
    m_LinearLimitSpring = SanitizeLimitSpring(m_LinearLimitSpring);
    m_AngularXLimitSpring = SanitizeLimitSpring(m_AngularXLimitSpring);
    m_AngularYZLimitSpring = SanitizeLimitSpring(m_AngularYZLimitSpring);
    for (int index = 0; index < 6; ++index)
        *DriveAt(index) = SanitizeJointDrive(*DriveAt(index));
    m_ProjectionDistance = ClampSetting(m_ProjectionDistance, 0.0f, kFloatBelowMax);
    m_ProjectionAngle = ClampSetting(m_ProjectionAngle, 0.0f, 180.0f);
    m_TargetPosition = ClampVectorToFloatRange(m_TargetPosition);
    if (!JointLimitRules::IsFinite(m_TargetRotation))
        m_TargetRotation = Quaternionf::identity();
    m_TargetVelocity = ClampVectorToFloatRange(m_TargetVelocity);
    m_TargetAngularVelocity = ClampVectorToFloatRange(m_TargetAngularVelocity);
}

PxD6Joint* ConfigurableJoint::D6() const
{
    return m_Joint != nullptr && m_Joint->getConcreteType() == PxJointConcreteType::eD6
        ? static_cast<PxD6Joint*>(m_Joint)
        : nullptr;
}

JointDrive* ConfigurableJoint::DriveAt(int index)
{
    JointDrive* drives[6] = { &m_XDrive, &m_YDrive, &m_ZDrive, &m_AngularXDrive, &m_AngularYZDrive, &m_SlerpDrive };
    return drives[index >= 0 && index < 6 ? index : 0];
}

const JointDrive* ConfigurableJoint::DriveAt(int index) const
{
    return const_cast<ConfigurableJoint*>(this)->DriveAt(index);
}

void ConfigurableJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    CalculateFrameSpace(m_SecondaryAxis, m_ConfiguredInWorldSpace, anchor, axis, normal);
}

void ConfigurableJoint::ApplyKeepConfigurationSpace()
{
    if (m_Joint != nullptr)
        SetupD6();
}

void ConfigurableJoint::SetMotion(int index, int motion)
{
    if (index < 0 || index >= 6)
        return;
    m_Motions[index] = KnownMotion(motion, GetInstanceID());
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& limit)
{
    m_LinearLimit = SanitizeLinearLimit(limit);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetLowAngularXLimit(const SoftJointLimit& limit)
{
    m_LowAngularXLimit = SanitizeTwistLimit(limit, m_HighAngularXLimit, false);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetHighAngularXLimit(const SoftJointLimit& limit)
{
    m_HighAngularXLimit = SanitizeTwistLimit(m_LowAngularXLimit, limit, true);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetAngularYLimit(const SoftJointLimit& limit)
{
    m_AngularYLimit = SanitizeSwingLimit(limit);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetAngularZLimit(const SoftJointLimit& limit)
{
    m_AngularZLimit = SanitizeSwingLimit(limit);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetLinearLimitSpring(const SoftJointLimitSpring& spring)
{
    m_LinearLimitSpring = SanitizeLimitSpring(spring);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetAngularXLimitSpring(const SoftJointLimitSpring& spring)
{
    m_AngularXLimitSpring = SanitizeLimitSpring(spring);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetAngularYZLimitSpring(const SoftJointLimitSpring& spring)
{
    m_AngularYZLimitSpring = SanitizeLimitSpring(spring);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetDrive(int index, const JointDrive& drive)
{
    if (index < 0 || index >= 6)
        return;
    *DriveAt(index) = SanitizeJointDrive(drive);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetProjectionMode(int mode)
{
    m_ProjectionMode = mode;
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetRotationDriveMode(int mode)
{
    m_RotationDriveMode = mode;
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = ClampSetting(distance, 0.0f, kFloatBelowMax);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetProjectionAngle(float angle)
{
    m_ProjectionAngle = ClampSetting(angle, 0.0f, 180.0f);
    ApplyKeepConfigurationSpace();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = ClampVectorToFloatRange(position);
    if (PxD6Joint* d6 = D6())
    {
        PxTransform pose = d6->getDrivePosition();
        pose.p = ToPxVec3(m_TargetPosition);
        d6->setDrivePosition(pose);
    }
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = JointLimitRules::IsFinite(rotation) ? rotation : Quaternionf::identity();
    if (PxD6Joint* d6 = D6())
    {
        PxTransform pose = d6->getDrivePosition();
        pose.q = ToPxQuat(m_TargetRotation);
        d6->setDrivePosition(pose);
    }
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = ClampVectorToFloatRange(velocity);
    if (PxD6Joint* d6 = D6())
    {
        PxVec3 linear, angular;
        d6->getDriveVelocity(linear, angular);
        d6->setDriveVelocity(ToPxVec3(m_TargetVelocity), angular);
    }
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = ClampVectorToFloatRange(velocity);
    if (PxD6Joint* d6 = D6())
    {
        PxVec3 linear, angular;
        d6->getDriveVelocity(linear, angular);
        d6->setDriveVelocity(linear, ToPxVec3(m_TargetAngularVelocity));
    }
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    if (IsActive() && m_Joint != nullptr)
        SetupAxes(1);
}

void ConfigurableJoint::SetSwapBodies(bool value)
{
    m_SwapBodies = value;
    Create();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool value)
{
    m_ConfiguredInWorldSpace = value;
    Create();
}

void ConfigurableJoint::SetupD6()
{
    PxD6Joint* d6 = D6();
    if (d6 == nullptr)
        return;
    const PxD6Axis::Enum order[6]
        = { PxD6Axis::eX, PxD6Axis::eY, PxD6Axis::eZ, PxD6Axis::eSWING1, PxD6Axis::eSWING2, PxD6Axis::eTWIST };
    const int fieldOf[6] = { 0, 1, 2, 4, 5, 3 };
    for (int i = 0; i < 6; ++i)
        d6->setMotion(order[i], static_cast<PxD6Motion::Enum>(m_Motions[fieldOf[i]]));

    // Linear limit: none (0) locks the limited linear axes.
    if (m_LinearLimit.limit == 0.0f)
    {
        for (int axis = 0; axis < 3; ++axis)
            if (m_Motions[axis] == kConfigurableLimited)
                d6->setMotion(static_cast<PxD6Axis::Enum>(axis), PxD6Motion::eLOCKED);
    }
    else
    {
        const float contact = m_LinearLimit.contactDistance > 0.0f ? m_LinearLimit.contactDistance : 0.01f;
        PxJointLinearLimit limit(
            m_LinearLimit.limit, m_LinearLimit.bounciness > 0.0f ? 1e-5f : std::max(contact, 0.2f));
        limit.restitution = m_LinearLimit.bounciness;
        limit.bounceThreshold = 0.0f;
        limit.stiffness = m_LinearLimitSpring.spring;
        limit.damping = m_LinearLimitSpring.damper;
        d6->setLinearLimit(limit);
    }

    // Swing cone, bounciness and contact from the angular Y limit alone.
    const float yAngle = m_AngularYLimit.limit != 0.0f ? Radians(m_AngularYLimit.limit) : kJointPi / 2.0f;
    const float zAngle = m_AngularZLimit.limit != 0.0f ? Radians(m_AngularZLimit.limit) : kJointPi / 2.0f;
    PxJointLimitCone cone(yAngle, zAngle, SwingContactDistance(m_AngularYLimit, yAngle, zAngle));
    cone.restitution = m_AngularYLimit.bounciness;
    cone.stiffness = m_AngularYZLimitSpring.spring;
    cone.damping = m_AngularYZLimitSpring.damper;
    cone.bounceThreshold = 0.5f;
    d6->setSwingLimit(cone);
    if (m_AngularYLimit.limit == 0.0f && m_Motions[4] == kConfigurableLimited)
        d6->setMotion(PxD6Axis::eSWING1, PxD6Motion::eLOCKED);
    if (m_AngularZLimit.limit == 0.0f && m_Motions[5] == kConfigurableLimited)
        d6->setMotion(PxD6Axis::eSWING2, PxD6Motion::eLOCKED);

    // Twist, with its own sign.
    const float lower = Radians(m_LowAngularXLimit.limit);
    const float upper = Radians(m_HighAngularXLimit.limit);
    const float range = upper - lower;
    const float contact = FixAngularLimitContactDistance(lower, upper, m_LowAngularXLimit.bounciness,
        m_LowAngularXLimit.contactDistance, ClampSetting(Radians(m_LowAngularXLimit.contactDistance), 0.0f, range));
    PxJointAngularLimitPair twist(lower, upper, contact);
    twist.restitution = m_LowAngularXLimit.bounciness;
    twist.bounceThreshold = 0.5f;
    twist.stiffness = m_AngularXLimitSpring.spring;
    twist.damping = m_AngularXLimitSpring.damper;
    d6->setTwistLimit(twist);
    if (m_LowAngularXLimit.limit == m_HighAngularXLimit.limit && m_Motions[3] == kConfigurableLimited)
        d6->setMotion(PxD6Axis::eTWIST, PxD6Motion::eLOCKED);

    d6->setDrive(PxD6Drive::eX, ConfigurableKitDrive(m_XDrive));
    d6->setDrive(PxD6Drive::eY, ConfigurableKitDrive(m_YDrive));
    d6->setDrive(PxD6Drive::eZ, ConfigurableKitDrive(m_ZDrive));
    if (m_RotationDriveMode != 0)
        d6->setDrive(PxD6Drive::eSLERP, ConfigurableKitDrive(m_SlerpDrive));
    else
    {
        d6->setDrive(PxD6Drive::eTWIST, ConfigurableKitDrive(m_AngularXDrive));
        d6->setDrive(PxD6Drive::eSWING, ConfigurableKitDrive(m_AngularYZDrive));
    }
    d6->setDrivePosition(PxTransform(ToPxVec3(m_TargetPosition), ToPxQuat(m_TargetRotation)));
    d6->setDriveVelocity(ToPxVec3(m_TargetVelocity), ToPxVec3(m_TargetAngularVelocity));

    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(Radians(m_ProjectionAngle));
    d6->setConstraintFlag(PxConstraintFlag::ePROJECTION, m_ProjectionMode == 1);
}

void ConfigurableJoint::FinalizeCreateD6()
{
    FinalizeCreate(m_SwapBodies);
    if (!m_SwapBodies || m_Joint == nullptr)
        return;
    // Frames derived afresh every time, so a pair is never exchanged twice.
    SetupAxes(3);
    const PxTransform pose0 = m_Joint->getLocalPose(PxJointActorIndex::eACTOR0);
    const PxTransform pose1 = m_Joint->getLocalPose(PxJointActorIndex::eACTOR1);
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR0, pose1);
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR1, pose0);
}

void ConfigurableJoint::Create()
{
    if (!CanCreateKitJoint())
        return;
    if (!CreateD6JointIfNeeded())
        return;
    SetupD6();
    FinalizeCreateD6();
}
} // namespace Velto

void RegisterClass_ConfigurableJoint()
{
    Object::RegisterInitializeClassCallback(
        kClassIDConfigurableJoint, &Velto::ConfigurableJoint::RegisterClass, nullptr, nullptr, nullptr);
}
