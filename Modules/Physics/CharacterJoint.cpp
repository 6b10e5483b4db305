#include "Modules/Physics/CharacterJoint.h"

#include "Modules/Physics/JointUtility.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

using namespace physx;
using namespace JointUtility;
using namespace JointLimitRules;

namespace Velto
{
IMPLEMENT_OBJECT_CLASS(CharacterJoint)
IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

CharacterJoint::CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_SwingAxis(0.0f, 1.0f, 0.0f)
    , m_EnableProjection(false)
    , m_ProjectionDistance(0.0f)
    , m_ProjectionAngle(0.0f)
{
}

CharacterJoint::~CharacterJoint() = default;

void CharacterJoint::Reset()
{
    Super::Reset();
    m_TwistLimitSpring = SoftJointLimitSpring();
    m_LowTwistLimit = SoftJointLimit();
    m_LowTwistLimit.limit = -20.0f;
    m_HighTwistLimit = SoftJointLimit();
    m_HighTwistLimit.limit = 70.0f;
    m_SwingLimitSpring = SoftJointLimitSpring();
    m_Swing1Limit = SoftJointLimit();
    m_Swing1Limit.limit = 40.0f;
    m_Swing2Limit = SoftJointLimit();
    m_Swing2Limit.limit = 40.0f;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit = SanitizeTwistLimit(m_LowTwistLimit, m_HighTwistLimit, false);
    m_HighTwistLimit = SanitizeTwistLimit(m_LowTwistLimit, m_HighTwistLimit, true);
    m_Swing1Limit = SanitizeSwingLimit(m_Swing1Limit);
    m_Swing2Limit = SanitizeSwingLimit(m_Swing2Limit);
    m_TwistLimitSpring = SanitizeLimitSpring(m_TwistLimitSpring);
    m_SwingLimitSpring = SanitizeLimitSpring(m_SwingLimitSpring);
    m_ProjectionDistance = ClampSetting(m_ProjectionDistance, 0.0f, kLargestFloat);
    m_ProjectionAngle = ClampSetting(m_ProjectionAngle, 0.0f, 180.0f);
}

PxD6Joint* CharacterJoint::D6() const
{
    return m_Joint != nullptr && m_Joint->getConcreteType() == PxJointConcreteType::eD6
        ? static_cast<PxD6Joint*>(m_Joint)
        : nullptr;
}

void CharacterJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    CalculateFrameSpace(m_SwingAxis, false, anchor, axis, normal);
}

void CharacterJoint::WriteTwistEnd(bool high)
{
    PxD6Joint* d6 = D6();
    if (d6 == nullptr)
        return;
    const SoftJointLimit& limit = high ? m_HighTwistLimit : m_LowTwistLimit;
    PxJointAngularLimitPair pair = d6->getTwistLimit();
    pair.restitution = limit.bounciness;
    (high ? pair.upper : pair.lower) = Radians(limit.limit);
    pair.contactDistance = FixAngularLimitContactDistance(
        pair.lower, pair.upper, pair.restitution, limit.contactDistance, Radians(limit.contactDistance));
    d6->setMotion(PxD6Axis::eTWIST, PxD6Motion::eLIMITED);
    d6->setTwistLimit(pair);
    if (pair.upper == pair.lower)
        d6->setMotion(PxD6Axis::eTWIST, PxD6Motion::eLOCKED);
}

void CharacterJoint::WriteSwing(bool second)
{
    PxD6Joint* d6 = D6();
    if (d6 == nullptr)
        return;
    const SoftJointLimit& limit = second ? m_Swing2Limit : m_Swing1Limit;
    PxJointLimitCone cone = d6->getSwingLimit();
    const float angle = limit.limit != 0.0f ? Radians(limit.limit) : kJointPi / 2.0f;
    cone.restitution = limit.bounciness;
    cone.contactDistance
        = second ? SwingContactDistance(limit, cone.yAngle, angle) : SwingContactDistance(limit, angle, cone.zAngle);
    (second ? cone.zAngle : cone.yAngle) = angle;
    const PxD6Axis::Enum axis = second ? PxD6Axis::eSWING2 : PxD6Axis::eSWING1;
    d6->setMotion(axis, PxD6Motion::eLIMITED);
    d6->setSwingLimit(cone);
    if (limit.limit == 0.0f)
        d6->setMotion(axis, PxD6Motion::eLOCKED);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = SanitizeTwistLimit(limit, m_HighTwistLimit, false);
    WriteTwistEnd(false);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = SanitizeTwistLimit(m_LowTwistLimit, limit, true);
    WriteTwistEnd(true);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = SanitizeSwingLimit(limit);
    WriteSwing(false);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = SanitizeSwingLimit(limit);
    WriteSwing(true);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = SanitizeLimitSpring(spring);
    PxD6Joint* d6 = D6();
    if (d6 == nullptr)
        return;
    PxJointAngularLimitPair pair = d6->getTwistLimit();
    pair.stiffness = m_TwistLimitSpring.spring;
    pair.damping = m_TwistLimitSpring.damper;
    pair.contactDistance = FixAngularLimitContactDistance(pair.lower, pair.upper, pair.restitution,
        m_LowTwistLimit.contactDistance, Radians(m_LowTwistLimit.contactDistance));
    d6->setTwistLimit(pair);
}

void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = SanitizeLimitSpring(spring);
    PxD6Joint* d6 = D6();
    if (d6 == nullptr)
        return;
    PxJointLimitCone cone = d6->getSwingLimit();
    cone.stiffness = m_SwingLimitSpring.spring;
    cone.damping = m_SwingLimitSpring.damper;
    d6->setSwingLimit(cone);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    if (IsActive() && m_Joint != nullptr)
        SetupAxes(1);
}

void CharacterJoint::SetEnableProjection(bool enable)
{
    m_EnableProjection = enable;
    if (m_Joint != nullptr)
        m_Joint->setConstraintFlag(PxConstraintFlag::ePROJECTION, enable);
}

void CharacterJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = ClampSetting(distance, 0.0f, kLargestFloat);
    if (m_Joint != nullptr)
        m_Joint->setProjectionLinearTolerance(m_ProjectionDistance);
}

void CharacterJoint::SetProjectionAngle(float angle)
{
    m_ProjectionAngle = ClampSetting(angle, 0.0f, 180.0f);
    if (m_Joint != nullptr)
        m_Joint->setProjectionAngularTolerance(Radians(m_ProjectionAngle));
}

void CharacterJoint::Create()
{
    if (!CanCreateKitJoint())
        return;
    const bool made = m_Joint == nullptr;
    if (!CreateD6JointIfNeeded())
        return;
    if (made)
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && manager->GetPvdVisualizeConstraints())
            m_Joint->setConstraintFlag(PxConstraintFlag::eVISUALIZATION, true);
    }
    PxD6Joint* d6 = D6();
    if (d6 == nullptr)
        return;
    d6->setMotion(PxD6Axis::eX, PxD6Motion::eLOCKED);
    d6->setMotion(PxD6Axis::eY, PxD6Motion::eLOCKED);
    d6->setMotion(PxD6Axis::eZ, PxD6Motion::eLOCKED);
    d6->setMotion(PxD6Axis::eTWIST, PxD6Motion::eLIMITED);
    d6->setMotion(PxD6Axis::eSWING1, PxD6Motion::eLIMITED);
    d6->setMotion(PxD6Axis::eSWING2, PxD6Motion::eLIMITED);
    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(Radians(m_ProjectionAngle));
    d6->setConstraintFlag(PxConstraintFlag::ePROJECTION, m_EnableProjection);
    SetLowTwistLimit(m_LowTwistLimit);
    SetHighTwistLimit(m_HighTwistLimit);
    SetSwing1Limit(m_Swing1Limit);
    SetSwing2Limit(m_Swing2Limit);
    SetTwistLimitSpring(m_TwistLimitSpring);
    SetSwingLimitSpring(m_SwingLimitSpring);
    FinalizeCreate(false);
}
} // namespace Velto

void RegisterClass_CharacterJoint()
{
    Object::RegisterInitializeClassCallback(
        kClassIDCharacterJoint, &Velto::CharacterJoint::RegisterClass, nullptr, nullptr, nullptr);
}
