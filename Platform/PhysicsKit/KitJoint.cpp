#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxJoint.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <algorithm>

namespace physx
{
namespace
{
PxTransform KitNormalizedPose(const PxTransform& pose)
{
    return PxTransform(pose.p, pose.q.getNormalized());
}

std::string KitBool(bool value)
{
    return value ? "true" : "false";
}

std::string KitLimitText(const PxJointLimitParameters& limit)
{
    return KitJoin({ KitText(limit.restitution), KitText(limit.bounceThreshold), KitText(limit.stiffness),
        KitText(limit.damping), KitText(limit.contactDistance) });
}

PxReal KitAutomaticAngularContact(PxReal range)
{
    return std::min(0.1f, 0.49f * range);
}

bool KitLimitParametersValid(const PxJointLimitParameters& limit)
{
    return PxIsFinite(limit.restitution) && limit.restitution >= 0.0f && limit.restitution <= 1.0f
        && PxIsFinite(limit.bounceThreshold) && limit.bounceThreshold >= 0.0f && PxIsFinite(limit.stiffness)
        && limit.stiffness >= 0.0f && PxIsFinite(limit.damping) && limit.damping >= 0.0f
        && PxIsFinite(limit.contactDistance) && limit.contactDistance >= 0.0f;
}

bool KitActorsAcceptable(PxPhysics& physics, PxRigidActor* actor0, PxRigidActor* actor1)
{
    if (actor0 == nullptr && actor1 == nullptr)
        return false;
    if (actor0 == actor1)
        return false;
    for (PxRigidActor* actor : { actor0, actor1 })
    {
        if (actor != nullptr && &actor->getPhysics() != &physics)
            return false;
    }
    return true;
}

template<class JointType>
JointType* KitCreateJoint(const char* operation, PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0,
    PxRigidActor* actor1, const PxTransform& pose1)
{
    if (!KitActorsAcceptable(physics, actor0, actor1) || !pose0.isValid() || !pose1.isValid())
    {
        KIT_RECORD(operation, 0, "refused");
        PX_KIT_INVALID_PARAMETER(
            "joint creation: the actors must differ, be of this physics object and the poses valid");
        return nullptr;
    }
    JointType* joint = KitNew<JointType>(operation, physics, actor0, pose0, actor1, pose1);
    if (joint == nullptr)
        return nullptr;
    KIT_RECORD(operation, joint->getKitId(),
        KitJoin({ std::to_string(actor0 != nullptr ? actor0->getKitId() : 0), KitText(pose0),
            std::to_string(actor1 != nullptr ? actor1->getKitId() : 0), KitText(pose1) }));
    physics.m_Joints.push_back(joint);
    return joint;
}
} // namespace

PxJointAngularLimitPair::PxJointAngularLimitPair(PxReal lowerLimit, PxReal upperLimit, PxReal contact)
    : upper(upperLimit)
    , lower(lowerLimit)
{
    contactDistance = contact == -1.0f ? KitAutomaticAngularContact(upperLimit - lowerLimit) : contact;
}

PxJointLimitCone::PxJointLimitCone(PxReal yLimitAngle, PxReal zLimitAngle, PxReal contact)
    : yAngle(yLimitAngle)
    , zAngle(zLimitAngle)
{
    contactDistance = contact == -1.0f ? KitAutomaticAngularContact(std::min(yLimitAngle, zLimitAngle)) : contact;
}

void PxConstraint::getForce(PxVec3& linear, PxVec3& angular) const
{
    linear = m_LinearForce;
    angular = m_AngularForce;
}

void PxConstraint::setMinResponseThreshold(PxReal threshold)
{
    KIT_RECORD(
        "PxConstraint::setMinResponseThreshold", m_Joint != nullptr ? m_Joint->getKitId() : 0, KitText(threshold));
    if (!PxIsFinite(threshold) || threshold < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxConstraint::setMinResponseThreshold: invalid threshold");
    m_MinResponseThreshold = threshold;
}

PxJoint::PxJoint(PxPhysics& physics, PxJointConcreteType::Enum type, PxRigidActor* actor0, const PxTransform& pose0,
    PxRigidActor* actor1, const PxTransform& pose1)
    : m_Physics(&physics)
    , m_Type(type)
    , m_KitId(KitNextId())
    , m_Actors { actor0, actor1 }
    , m_LocalPoses { KitNormalizedPose(pose0), KitNormalizedPose(pose1) }
{
    m_Constraint.m_Joint = this;
}

PxJoint::~PxJoint() { }

void PxJoint::Record(const char* operation, const std::string& arguments) const
{
    KIT_RECORD(operation, m_KitId, arguments);
}

void PxJoint::release()
{
    Record("PxJoint::release", std::string());
    KitReleaseJointBackend(*this);
    m_Physics->m_Joints.erase(
        std::remove(m_Physics->m_Joints.begin(), m_Physics->m_Joints.end(), this), m_Physics->m_Joints.end());
    switch (m_Type)
    {
    case PxJointConcreteType::eREVOLUTE:
        KitDelete(static_cast<PxRevoluteJoint*>(this));
        break;
    case PxJointConcreteType::eFIXED:
        KitDelete(static_cast<PxFixedJoint*>(this));
        break;
    case PxJointConcreteType::eDISTANCE:
        KitDelete(static_cast<PxDistanceJoint*>(this));
        break;
    default:
        KitDelete(static_cast<PxD6Joint*>(this));
        break;
    }
}

void PxJoint::setActors(PxRigidActor* actor0, PxRigidActor* actor1)
{
    Record("PxJoint::setActors",
        KitJoin({ std::to_string(actor0 != nullptr ? actor0->getKitId() : 0),
            std::to_string(actor1 != nullptr ? actor1->getKitId() : 0) }));
    if (!KitActorsAcceptable(*m_Physics, actor0, actor1))
        return PX_KIT_INVALID_PARAMETER("PxJoint::setActors: the actors must differ and be of this physics object");
    m_Actors[0] = actor0;
    m_Actors[1] = actor1;
    MarkDirty();
}

void PxJoint::getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const
{
    actor0 = m_Actors[0];
    actor1 = m_Actors[1];
}

void PxJoint::ForgetActor(const PxRigidActor& actor)
{
    for (PxRigidActor*& slot : m_Actors)
    {
        if (slot == &actor)
        {
            slot = nullptr;
            MarkDirty();
        }
    }
}

void PxJoint::setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& localPose)
{
    Record("PxJoint::setLocalPose", KitJoin({ std::to_string(static_cast<int>(actor)), KitText(localPose) }));
    if (!localPose.isValid() || (actor != PxJointActorIndex::eACTOR0 && actor != PxJointActorIndex::eACTOR1))
        return PX_KIT_INVALID_PARAMETER("PxJoint::setLocalPose: invalid pose");
    m_LocalPoses[actor] = KitNormalizedPose(localPose);
    MarkDirty();
}

PxTransform PxJoint::getLocalPose(PxJointActorIndex::Enum actor) const
{
    return m_LocalPoses[actor == PxJointActorIndex::eACTOR1 ? 1 : 0];
}

void PxJoint::setBreakForce(PxReal force, PxReal torque)
{
    Record("PxJoint::setBreakForce", KitJoin({ KitText(force), KitText(torque) }));
    if (!PxIsFinite(force) || !PxIsFinite(torque) || force < 0.0f || torque < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxJoint::setBreakForce: the values must be finite and not negative");
    m_BreakForce = force;
    m_BreakTorque = torque;
}

void PxJoint::getBreakForce(PxReal& force, PxReal& torque) const
{
    force = m_BreakForce;
    torque = m_BreakTorque;
}

void PxJoint::setConstraintFlag(PxConstraintFlag::Enum flag, bool value)
{
    Record("PxJoint::setConstraintFlag", KitJoin({ std::to_string(static_cast<int>(flag)), KitBool(value) }));
    m_ConstraintFlags = value ? (m_ConstraintFlags | flag) : (m_ConstraintFlags & ~static_cast<PxU32>(flag));
    MarkDirty();
}

void PxJoint::setProjectionLinearTolerance(PxReal tolerance)
{
    Record("PxJoint::setProjectionLinearTolerance", KitText(tolerance));
    if (!PxIsFinite(tolerance) || tolerance < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxJoint::setProjectionLinearTolerance: invalid tolerance");
    m_ProjectionLinear = tolerance;
}

void PxJoint::setProjectionAngularTolerance(PxReal tolerance)
{
    Record("PxJoint::setProjectionAngularTolerance", KitText(tolerance));
    if (!PxIsFinite(tolerance) || tolerance < 0.0f || tolerance > 3.1415927f)
        return PX_KIT_INVALID_PARAMETER("PxJoint::setProjectionAngularTolerance: invalid tolerance");
    m_ProjectionAngular = tolerance;
}

// ---- revolute ----
PxRevoluteJoint::PxRevoluteJoint(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1)
    : PxJoint(physics, PxJointConcreteType::eREVOLUTE, actor0, pose0, actor1, pose1)
{
}

void PxRevoluteJoint::setLimit(const PxJointAngularLimitPair& limit)
{
    Record("PxRevoluteJoint::setLimit", KitJoin({ KitLimitText(limit), KitText(limit.upper), KitText(limit.lower) }));
    if (!KitLimitParametersValid(limit) || !PxIsFinite(limit.lower) || !PxIsFinite(limit.upper)
        || limit.lower > limit.upper || limit.lower < -6.2831855f || limit.upper > 6.2831855f)
        return PX_KIT_INVALID_PARAMETER("PxRevoluteJoint::setLimit: invalid limit");
    m_Limit = limit;
    MarkDirty();
}

void PxRevoluteJoint::setDriveVelocity(PxReal velocity)
{
    Record("PxRevoluteJoint::setDriveVelocity", KitText(velocity));
    if (!PxIsFinite(velocity))
        return PX_KIT_INVALID_PARAMETER("PxRevoluteJoint::setDriveVelocity: invalid velocity");
    m_DriveVelocity = velocity;
    MarkDirty();
}

void PxRevoluteJoint::setDriveForceLimit(PxReal limit)
{
    Record("PxRevoluteJoint::setDriveForceLimit", KitText(limit));
    if (!PxIsFinite(limit) || limit < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxRevoluteJoint::setDriveForceLimit: invalid limit");
    m_DriveForceLimit = limit;
    MarkDirty();
}

void PxRevoluteJoint::setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value)
{
    Record(
        "PxRevoluteJoint::setRevoluteJointFlag", KitJoin({ std::to_string(static_cast<int>(flag)), KitBool(value) }));
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~static_cast<PxU32>(flag));
    MarkDirty();
}

// ---- fixed ----
PxFixedJoint::PxFixedJoint(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1)
    : PxJoint(physics, PxJointConcreteType::eFIXED, actor0, pose0, actor1, pose1)
{
}

// ---- distance ----
PxDistanceJoint::PxDistanceJoint(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1)
    : PxJoint(physics, PxJointConcreteType::eDISTANCE, actor0, pose0, actor1, pose1)
{
}

void PxDistanceJoint::setMinDistance(PxReal distance)
{
    Record("PxDistanceJoint::setMinDistance", KitText(distance));
    if (!PxIsFinite(distance) || distance < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxDistanceJoint::setMinDistance: invalid distance");
    m_MinDistance = distance;
    MarkDirty();
}

void PxDistanceJoint::setMaxDistance(PxReal distance)
{
    Record("PxDistanceJoint::setMaxDistance", KitText(distance));
    if (!PxIsFinite(distance) || distance < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxDistanceJoint::setMaxDistance: invalid distance");
    m_MaxDistance = distance;
    MarkDirty();
}

void PxDistanceJoint::setTolerance(PxReal tolerance)
{
    Record("PxDistanceJoint::setTolerance", KitText(tolerance));
    if (!PxIsFinite(tolerance) || tolerance < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxDistanceJoint::setTolerance: invalid tolerance");
    m_Tolerance = tolerance;
    MarkDirty();
}

void PxDistanceJoint::setStiffness(PxReal stiffness)
{
    Record("PxDistanceJoint::setStiffness", KitText(stiffness));
    if (!PxIsFinite(stiffness) || stiffness < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxDistanceJoint::setStiffness: invalid stiffness");
    m_Stiffness = stiffness;
    MarkDirty();
}

void PxDistanceJoint::setDamping(PxReal damping)
{
    Record("PxDistanceJoint::setDamping", KitText(damping));
    if (!PxIsFinite(damping) || damping < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxDistanceJoint::setDamping: invalid damping");
    m_Damping = damping;
    MarkDirty();
}

void PxDistanceJoint::setDistanceJointFlags(PxU32 flags)
{
    Record("PxDistanceJoint::setDistanceJointFlags", std::to_string(flags));
    m_Flags = flags;
    MarkDirty();
}

// ---- D6 ----
PxD6Joint::PxD6Joint(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1)
    : PxJoint(physics, PxJointConcreteType::eD6, actor0, pose0, actor1, pose1)
    , m_LinearLimit(3.4028235e38f, 0.01f)
    , m_TwistLimit(-1.5707964f, 1.5707964f)
    , m_SwingLimit(1.5707964f, 1.5707964f)
{
    std::fill(m_Motions, m_Motions + PxD6Axis::eCOUNT, PxD6Motion::eLOCKED);
}

void PxD6Joint::setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion)
{
    Record("PxD6Joint::setMotion",
        KitJoin({ std::to_string(static_cast<int>(axis)), std::to_string(static_cast<int>(motion)) }));
    if (axis < 0 || axis >= PxD6Axis::eCOUNT || motion < PxD6Motion::eLOCKED || motion > PxD6Motion::eFREE)
        return PX_KIT_INVALID_PARAMETER("PxD6Joint::setMotion: invalid axis or motion");
    m_Motions[axis] = motion;
    MarkDirty();
}

PxD6Motion::Enum PxD6Joint::getMotion(PxD6Axis::Enum axis) const
{
    return axis >= 0 && axis < PxD6Axis::eCOUNT ? m_Motions[axis] : PxD6Motion::eLOCKED;
}

void PxD6Joint::setLinearLimit(const PxJointLinearLimit& limit)
{
    Record("PxD6Joint::setLinearLimit", KitJoin({ KitLimitText(limit), KitText(limit.value) }));
    if (!KitLimitParametersValid(limit) || !PxIsFinite(limit.value) || limit.value < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxD6Joint::setLinearLimit: invalid limit");
    m_LinearLimit = limit;
    MarkDirty();
}

void PxD6Joint::setTwistLimit(const PxJointAngularLimitPair& limit)
{
    Record("PxD6Joint::setTwistLimit", KitJoin({ KitLimitText(limit), KitText(limit.upper), KitText(limit.lower) }));
    if (!KitLimitParametersValid(limit) || !PxIsFinite(limit.lower) || !PxIsFinite(limit.upper)
        || limit.lower > limit.upper || limit.lower < -3.1415927f || limit.upper > 3.1415927f)
        return PX_KIT_INVALID_PARAMETER("PxD6Joint::setTwistLimit: invalid limit");
    m_TwistLimit = limit;
    MarkDirty();
}

void PxD6Joint::setSwingLimit(const PxJointLimitCone& limit)
{
    Record("PxD6Joint::setSwingLimit", KitJoin({ KitLimitText(limit), KitText(limit.yAngle), KitText(limit.zAngle) }));
    if (!KitLimitParametersValid(limit) || !PxIsFinite(limit.yAngle) || !PxIsFinite(limit.zAngle)
        || limit.yAngle <= 0.0f || limit.zAngle <= 0.0f || limit.yAngle >= 3.1415927f || limit.zAngle >= 3.1415927f)
        return PX_KIT_INVALID_PARAMETER("PxD6Joint::setSwingLimit: invalid limit");
    m_SwingLimit = limit;
    MarkDirty();
}

void PxD6Joint::setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive)
{
    Record("PxD6Joint::setDrive",
        KitJoin({ std::to_string(static_cast<int>(index)), KitText(drive.stiffness), KitText(drive.damping),
            KitText(drive.forceLimit), std::to_string(drive.flags) }));
    if (index < 0 || index >= PxD6Drive::eCOUNT || !PxIsFinite(drive.stiffness) || drive.stiffness < 0.0f
        || !PxIsFinite(drive.damping) || drive.damping < 0.0f || !PxIsFinite(drive.forceLimit)
        || drive.forceLimit < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxD6Joint::setDrive: invalid drive");
    m_Drives[index] = drive;
    MarkDirty();
}

PxD6JointDrive PxD6Joint::getDrive(PxD6Drive::Enum index) const
{
    return index >= 0 && index < PxD6Drive::eCOUNT ? m_Drives[index] : PxD6JointDrive();
}

void PxD6Joint::setDrivePosition(const PxTransform& pose)
{
    Record("PxD6Joint::setDrivePosition", KitText(pose));
    if (!pose.isValid())
        return PX_KIT_INVALID_PARAMETER("PxD6Joint::setDrivePosition: invalid pose");
    m_DrivePosition = KitNormalizedPose(pose);
    MarkDirty();
}

void PxD6Joint::setDriveVelocity(const PxVec3& linear, const PxVec3& angular)
{
    Record("PxD6Joint::setDriveVelocity", KitJoin({ KitText(linear), KitText(angular) }));
    if (!linear.isFinite() || !angular.isFinite())
        return PX_KIT_INVALID_PARAMETER("PxD6Joint::setDriveVelocity: invalid velocity");
    m_DriveLinearVelocity = linear;
    m_DriveAngularVelocity = angular;
    MarkDirty();
}

void PxD6Joint::getDriveVelocity(PxVec3& linear, PxVec3& angular) const
{
    linear = m_DriveLinearVelocity;
    angular = m_DriveAngularVelocity;
}

PxRevoluteJoint* PxRevoluteJointCreate(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1)
{
    return KitCreateJoint<PxRevoluteJoint>("PxRevoluteJointCreate", physics, actor0, pose0, actor1, pose1);
}

PxFixedJoint* PxFixedJointCreate(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1)
{
    return KitCreateJoint<PxFixedJoint>("PxFixedJointCreate", physics, actor0, pose0, actor1, pose1);
}

PxDistanceJoint* PxDistanceJointCreate(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1)
{
    return KitCreateJoint<PxDistanceJoint>("PxDistanceJointCreate", physics, actor0, pose0, actor1, pose1);
}

PxD6Joint* PxD6JointCreate(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1)
{
    return KitCreateJoint<PxD6Joint>("PxD6JointCreate", physics, actor0, pose0, actor1, pose1);
}
} // namespace physx
