#include "Modules/Physics/HingeJoint.h"

#include "Modules/Physics/JointUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <cmath>

using namespace physx;
using namespace JointUtility;

namespace Velto
{
IMPLEMENT_OBJECT_CLASS(HingeJoint)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

HingeJoint::HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_InitialRelativeRotation(Quaternionf::identity())
    , m_UseLimits(false)
    , m_UseMotor(false)
    , m_UseSpring(false)
    , m_UseSpringInternal(false)
{
}

HingeJoint::~HingeJoint() = default;

JointMotor HingeJoint::SanitizeJointMotor(JointMotor motor)
{
    motor.targetVelocity = ClampSetting(motor.targetVelocity, -kFloatBelowMax, kFloatBelowMax);
    motor.force = ClampSetting(motor.force, 0.0f, kFloatBelowMax);
    return motor;
}

JointSpring HingeJoint::SanitizeJointSpring(JointSpring spring)
{
    spring.spring = ClampSetting(spring.spring, 0.0f, kFloatBelowMax);
    spring.damper = ClampSetting(spring.damper, 0.0f, kFloatBelowMax);
    spring.targetPosition = ClampSetting(spring.targetPosition, -180.0f, 180.0f);
    return spring;
}

JointLimits HingeJoint::SanitizeJointLimits(JointLimits limits)
{
    limits.min = ClampSetting(limits.min, -kFloatBelowMax, kFloatBelowMax);
    limits.max = ClampSetting(limits.max, -kFloatBelowMax, kFloatBelowMax);
    if (limits.max < limits.min)
        std::swap(limits.min, limits.max);
    limits.bounciness = ClampSetting(limits.bounciness, 0.0f, kFloatBelowMax);
    limits.bounceMinVelocity = ClampSetting(limits.bounceMinVelocity, 0.0f, kFloatBelowMax);
    limits.contactDistance = ClampSetting(limits.contactDistance, 0.0f, kFloatBelowMax);
    return limits;
}

void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor = SanitizeJointMotor(m_Motor);
    m_Limits = SanitizeJointLimits(m_Limits);
    m_Spring = SanitizeJointSpring(m_Spring);
}

bool HingeJoint::IsD6() const
{
    return m_Joint != nullptr && m_Joint->getConcreteType() == PxJointConcreteType::eD6;
}

bool HingeJoint::PxJointSupportsInternalState() const
{
    return m_UseMotor == m_UseSpringInternal || IsD6() == m_UseSpringInternal;
}

void HingeJoint::GetClampedLimits(float& lower, float& upper) const
{
    lower = Radians(ClampSetting(-m_Limits.max, -177.0f, 177.0f));
    upper = Radians(ClampSetting(-m_Limits.min, -177.0f, 177.0f));
}

void HingeJoint::GetLocalFrames(PxTransform& frame0, PxTransform& frame1) const
{
    frame0 = m_Joint != nullptr ? m_Joint->getLocalPose(PxJointActorIndex::eACTOR0) : PxTransform();
    frame1 = m_Joint != nullptr ? m_Joint->getLocalPose(PxJointActorIndex::eACTOR1) : PxTransform();
}

void HingeJoint::ReleaseAndCreateJoint()
{
    PxRigidActor* before[2] = { nullptr, nullptr };
    if (m_Joint != nullptr)
    {
        m_Joint->getActors(before[0], before[1]);
        m_Joint->release();
        m_Joint = nullptr;
    }
    Rigidbody* own = GetOwnBody();
    PxRigidActor* ownActor = own != nullptr ? own->GetActor() : nullptr;
    Rigidbody* connected = GetConnectedRigidbody();
    PxRigidActor* connectedActor = connected != nullptr ? connected->GetActor() : nullptr;
    if (m_UseSpringInternal)
    {
        PxD6Joint* d6 = PxD6JointCreate(*GetDynamicsSDK(), ownActor, PxTransform(), connectedActor, PxTransform());
        if (d6 != nullptr)
        {
            d6->setMotion(PxD6Axis::eX, PxD6Motion::eLOCKED);
            d6->setMotion(PxD6Axis::eY, PxD6Motion::eLOCKED);
            d6->setMotion(PxD6Axis::eZ, PxD6Motion::eLOCKED);
            d6->setMotion(PxD6Axis::eTWIST, m_UseLimits ? PxD6Motion::eLIMITED : PxD6Motion::eFREE);
            d6->setMotion(PxD6Axis::eSWING1, PxD6Motion::eLOCKED);
            d6->setMotion(PxD6Axis::eSWING2, PxD6Motion::eLOCKED);
        }
        m_Joint = d6;
    }
    else
        m_Joint = PxRevoluteJointCreate(*GetDynamicsSDK(), ownActor, PxTransform(), connectedActor, PxTransform());
    if (m_Joint == nullptr)
        return;
    PxRigidActor* after[2];
    m_Joint->getActors(after[0], after[1]);
    if (after[0] != before[0] || after[1] != before[1])
        m_FramesDirty = true;
    WakeJointActors();
}

void HingeJoint::WriteStateOnNewJoint(const PxTransform& frame0, const PxTransform& frame1)
{
    if (m_Joint == nullptr)
        return;
    WriteUseLimits();
    if (m_UseLimits)
        WriteJointLimits();
    if (m_UseSpringInternal)
        WriteJointSpring();
    if (m_UseMotor)
        WriteUseMotor();
    if (!IsD6())
        WriteJointMotor();
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR0, frame0);
    m_Joint->setLocalPose(PxJointActorIndex::eACTOR1, frame1);
    WakeJointActors();
}

void HingeJoint::Create()
{
    if (!CanCreateKitJoint())
        return;
    // The kit joint needs the actors before it is made.
    PrepareOwnActor();
    PrepareConnectedActor();
    m_UseSpringInternal = BuildUseSpringInternal();
    PxTransform frame0, frame1;
    GetLocalFrames(frame0, frame1);
    ReleaseAndCreateJoint();
    if (m_Joint == nullptr)
        return;
    WriteStateOnNewJoint(frame0, frame1);
    FinalizeCreate(false);
    PxRigidActor *a0, *a1;
    m_Joint->getActors(a0, a1);
    const PxQuat q0 = a0 != nullptr ? a0->getGlobalPose().q : PxQuat();
    const PxQuat q1 = a1 != nullptr ? a1->getGlobalPose().q : PxQuat();
    m_InitialRelativeRotation = ToQuaternionf(q1 * q0.getConjugate());
}

void HingeJoint::WriteJointMotor()
{
    if (m_Joint == nullptr || IsD6())
        return;
    PxRevoluteJoint* revolute = static_cast<PxRevoluteJoint*>(m_Joint);
    revolute->setDriveVelocity(-Radians(m_Motor.targetVelocity));
    revolute->setDriveForceLimit(m_Motor.force);
    revolute->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_FREESPIN, m_Motor.freeSpin != 0);
    WakeJointActors();
}

void HingeJoint::WriteUseMotor()
{
    if (m_Joint == nullptr || IsD6())
        return;
    static_cast<PxRevoluteJoint*>(m_Joint)->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, m_UseMotor);
    WakeJointActors();
}

void HingeJoint::WriteJointSpring()
{
    if (!IsD6())
        return;
    PxD6Joint* d6 = static_cast<PxD6Joint*>(m_Joint);
    if (m_UseSpringInternal)
    {
        d6->setDrive(PxD6Drive::eTWIST, PxD6JointDrive(m_Spring.spring, m_Spring.damper, kLargestFloat, false));
        const float half = -Radians(m_Spring.targetPosition) / 2.0f;
        d6->setDrivePosition(PxTransform(PxVec3(0.0f, 0.0f, 0.0f), PxQuat(std::sin(half), 0.0f, 0.0f, std::cos(half))));
    }
    else
        d6->setDrive(PxD6Drive::eTWIST, PxD6JointDrive(0.0f, 0.0f, kLargestFloat, false));
    WakeJointActors();
}

void HingeJoint::WriteTwistLimitAsLimited()
{
    if (!IsD6())
        return;
    float lower, upper;
    GetClampedLimits(lower, upper);
    static_cast<PxD6Joint*>(m_Joint)->setMotion(
        PxD6Axis::eTWIST, lower == upper ? PxD6Motion::eLOCKED : PxD6Motion::eLIMITED);
}

void HingeJoint::WriteJointLimits()
{
    if (m_Joint == nullptr)
        return;
    float lower, upper;
    GetClampedLimits(lower, upper);
    const float range = upper - lower;
    const float contact = FixAngularLimitContactDistance(lower, upper, m_Limits.bounciness, m_Limits.contactDistance,
        ClampSetting(Radians(m_Limits.contactDistance), 0.0f, range));
    PxJointAngularLimitPair pair(lower, upper, contact);
    pair.restitution = m_Limits.bounciness;
    pair.bounceThreshold = m_Limits.bounceMinVelocity;
    pair.stiffness = 0.0f;
    pair.damping = 0.0f;
    if (IsD6())
    {
        WriteTwistLimitAsLimited();
        static_cast<PxD6Joint*>(m_Joint)->setTwistLimit(pair);
    }
    else
        static_cast<PxRevoluteJoint*>(m_Joint)->setLimit(pair);
    WakeJointActors();
}

void HingeJoint::WriteUseLimits()
{
    if (m_Joint == nullptr)
        return;
    if (!IsD6())
        static_cast<PxRevoluteJoint*>(m_Joint)->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, m_UseLimits);
    else if (m_UseLimits)
        WriteTwistLimitAsLimited();
    else
        static_cast<PxD6Joint*>(m_Joint)->setMotion(PxD6Axis::eTWIST, PxD6Motion::eFREE);
    WakeJointActors();
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = SanitizeJointMotor(motor);
    if (m_Joint != nullptr && !IsD6())
        WriteJointMotor();
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = SanitizeJointSpring(spring);
    if (IsD6())
        WriteJointSpring();
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = SanitizeJointLimits(limits);
    if (m_Joint == nullptr)
        return;
    WriteJointLimits();
    WriteUseLimits();
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    WriteUseLimits();
}

void HingeJoint::SwitchKindIfNeeded(bool spring)
{
    m_UseSpringInternal = BuildUseSpringInternal();
    if (m_Joint == nullptr)
        return;
    if (PxJointSupportsInternalState())
    {
        if (spring && IsD6())
            WriteJointSpring();
        else if (!spring && !IsD6())
            WriteUseMotor();
        return;
    }
    // The other kind of kit joint, at the same frames and with the same shared settings.
    PxTransform frame0, frame1;
    GetLocalFrames(frame0, frame1);
    ReleaseAndCreateJoint();
    WriteStateOnNewJoint(frame0, frame1);
    FinalizeCreate(false);
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SwitchKindIfNeeded(false);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SwitchKindIfNeeded(true);
}

float HingeJoint::GetAngle() const
{
    if (m_Joint == nullptr)
        return 0.0f;
    PxRigidActor *a0, *a1;
    m_Joint->getActors(a0, a1);
    const Quaternionf q0 = a0 != nullptr ? ToQuaternionf(a0->getGlobalPose().q) : Quaternionf::identity();
    const Quaternionf q1 = a1 != nullptr ? ToQuaternionf(a1->getGlobalPose().q) : Quaternionf::identity();
    const Quaternionf b = (q0 * Conjugate(q1)) * m_InitialRelativeRotation;
    const Vector3f v(b.x, b.y, b.z);
    float angle = 0.0f;
    Vector3f axis(1.0f, 0.0f, 0.0f);
    if (SqrMagnitude(v) >= 1e-16f)
    {
        axis = v / Magnitude(v);
        angle = std::fabs(b.w) < 1e-8f ? kJointPi : 2.0f * std::atan2(Magnitude(v), b.w);
    }
    float degrees = angle * 0.5f / kJointPi * 360.0f;
    if (Dot(axis, RotateVectorByQuat(q0, m_Axis)) < 0.0f)
        degrees = 360.0f - degrees;
    if (degrees > 180.0f)
        degrees -= 360.0f;
    return degrees;
}

float HingeJoint::GetVelocity() const
{
    if (m_Joint == nullptr)
        return 0.0f;
    PxRigidActor *a0, *a1;
    m_Joint->getActors(a0, a1);
    const Vector3f w0 = a0 != nullptr && a0->isRigidDynamic() != nullptr
        ? ToVector3f(a0->isRigidDynamic()->getAngularVelocity())
        : Vector3f::zero;
    const Vector3f w1 = a1 != nullptr && a1->isRigidDynamic() != nullptr
        ? ToVector3f(a1->isRigidDynamic()->getAngularVelocity())
        : Vector3f::zero;
    const Quaternionf q0 = a0 != nullptr ? ToQuaternionf(a0->getGlobalPose().q) : Quaternionf::identity();
    return Dot(w0 - w1, RotateVectorByQuat(q0, m_Axis)) * 180.0f / kJointPi;
}
} // namespace Velto

void RegisterClass_HingeJoint()
{
    Object::RegisterInitializeClassCallback(
        kClassIDHingeJoint, &Velto::HingeJoint::RegisterClass, nullptr, nullptr, nullptr);
}
