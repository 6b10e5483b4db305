#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxJoint.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

// The Bullet side of the kit's joints: each joint becomes one Bullet constraint between the
// bodies of its actors (the world's fixed body for none), made again whenever a setting changed or
// a body was rebuilt, and checked against its break force after each step.
namespace physx
{
namespace
{
// Limits beyond this are treated as none: Bullet's solver would overflow on the kit's maximum.
const btScalar kJointLargestLimit = 1e6f;
const btScalar kJointPi = 3.1415927f;

btVector3 JointToBullet(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

PxVec3 JointFromBullet(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}

btTransform JointToBullet(const PxTransform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), JointToBullet(t.p));
}

// A distance band between two anchor points: one row along the line between them while the
// distance is outside [min, max] by more than the tolerance, soft when the spring is on.
class KitDistanceConstraint : public btTypedConstraint
{
public:
    KitDistanceConstraint(
        btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB, const PxDistanceJoint& joint)
        : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, a, b)
        , m_PivotA(pivotA)
        , m_PivotB(pivotB)
        , m_Min(std::min<btScalar>(joint.getMinDistance(), kJointLargestLimit))
        , m_Max(std::min<btScalar>(joint.getMaxDistance(), kJointLargestLimit))
        , m_Tolerance(std::min<btScalar>(joint.getTolerance(), kJointLargestLimit))
        , m_Stiffness(std::min<btScalar>(joint.getStiffness(), kJointLargestLimit))
        , m_Damping(std::min<btScalar>(joint.getDamping(), kJointLargestLimit))
        , m_Flags(joint.getDistanceJointFlags())
    {
    }

    void getInfo1(btConstraintInfo1* info) override
    {
        info->m_numConstraintRows = 0;
        info->nub = 6;
        m_Row = RowNeeded();
        if (m_Row != 0)
        {
            info->m_numConstraintRows = 1;
            info->nub = 5;
        }
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        if (m_Row == 0)
            return;
        const btVector3 worldA = m_rbA.getCenterOfMassTransform() * m_PivotA;
        const btVector3 worldB = m_rbB.getCenterOfMassTransform() * m_PivotB;
        const btVector3 delta = worldB - worldA;
        const btScalar distance = delta.length();
        const btVector3 n = distance > SIMD_EPSILON ? delta / distance : btVector3(1, 0, 0);
        const btVector3 rA = worldA - m_rbA.getCenterOfMassPosition();
        const btVector3 rB = worldB - m_rbB.getCenterOfMassPosition();
        const btVector3 angularA = rA.cross(n);
        const btVector3 angularB = rB.cross(n);
        for (int i = 0; i < 3; ++i)
        {
            info->m_J1linearAxis[i] = -n[i];
            info->m_J1angularAxis[i] = -angularA[i];
            if (info->m_J2linearAxis != nullptr)
                info->m_J2linearAxis[i] = n[i];
            info->m_J2angularAxis[i] = angularB[i];
        }
        btScalar erp = info->erp;
        if ((m_Flags & PxDistanceJointFlag::eSPRING_ENABLED) != 0)
        {
            // The spring's stiffness and damping as error reduction and constraint mixing.
            const btScalar dt = info->fps > 0 ? 1.0f / info->fps : 1.0f / 60.0f;
            const btScalar denominator = dt * m_Stiffness + m_Damping;
            erp = denominator > SIMD_EPSILON ? dt * m_Stiffness / denominator : 0.0f;
            info->cfm[0] = denominator > SIMD_EPSILON ? 1.0f / denominator : 0.0f;
        }
        if (m_Row > 0)
        {
            info->m_constraintError[0] = -(distance - m_Max) * info->fps * erp;
            info->m_lowerLimit[0] = -SIMD_INFINITY;
            info->m_upperLimit[0] = 0.0f;
        }
        else
        {
            info->m_constraintError[0] = (m_Min - distance) * info->fps * erp;
            info->m_lowerLimit[0] = 0.0f;
            info->m_upperLimit[0] = SIMD_INFINITY;
        }
    }

    void setParam(int, btScalar, int) override { }
    btScalar getParam(int, int) const override { return 0.0f; }

private:
    // +1 beyond the maximum, -1 below the minimum, 0 inside the band.
    int RowNeeded() const
    {
        if ((m_Flags & PxDistanceJointFlag::eSPRING_ENABLED) != 0 && m_Stiffness <= 0.0f && m_Damping <= 0.0f)
            return 0;
        const btScalar distance
            = (m_rbB.getCenterOfMassTransform() * m_PivotB - m_rbA.getCenterOfMassTransform() * m_PivotA).length();
        if ((m_Flags & PxDistanceJointFlag::eMAX_DISTANCE_ENABLED) != 0 && distance > m_Max + m_Tolerance)
            return 1;
        if ((m_Flags & PxDistanceJointFlag::eMIN_DISTANCE_ENABLED) != 0 && distance < m_Min - m_Tolerance)
            return -1;
        return 0;
    }

    btVector3 m_PivotA;
    btVector3 m_PivotB;
    btScalar m_Min;
    btScalar m_Max;
    btScalar m_Tolerance;
    btScalar m_Stiffness;
    btScalar m_Damping;
    PxU32 m_Flags;
    int m_Row = 0;
};

// Bullet's angles about y of an x-y-z ordered frame stay inside a quarter turn.
btScalar JointSwingLimit(PxReal angle)
{
    return std::min<btScalar>(angle, kJointPi * 0.5f - 0.01f);
}

// The rotation angles of a drive target, about the x, y and z axes of the frame.
btVector3 JointDriveAngles(const PxQuat& q)
{
    btScalar x, y, z;
    btMatrix3x3(btQuaternion(q.x, q.y, q.z, q.w)).getEulerZYX(z, y, x);
    return btVector3(x, y, z);
}

void JointSetUpD6(btGeneric6DofSpring2Constraint& constraint, const PxD6Joint& joint, btScalar dt)
{
    const PxJointLinearLimit linear = joint.getLinearLimit();
    for (int axis = 0; axis < 3; ++axis)
    {
        switch (joint.getMotion(static_cast<PxD6Axis::Enum>(axis)))
        {
        case PxD6Motion::eLOCKED:
            constraint.setLimit(axis, 0, 0);
            break;
        case PxD6Motion::eLIMITED:
            if (linear.value < kJointLargestLimit)
                constraint.setLimit(axis, -linear.value, linear.value);
            else
                constraint.setLimit(axis, 1, -1);
            break;
        default:
            constraint.setLimit(axis, 1, -1);
            break;
        }
    }
    // Bullet's angles are of the first frame turning relative to the second, the kit's of the
    // second relative to the first: its angular limits, targets and velocities change sign.
    const PxJointAngularLimitPair twist = joint.getTwistLimit();
    const PxJointLimitCone cone = joint.getSwingLimit();
    const btScalar lows[3] = { -twist.upper, -JointSwingLimit(cone.yAngle), -cone.zAngle };
    const btScalar highs[3] = { -twist.lower, JointSwingLimit(cone.yAngle), cone.zAngle };
    for (int axis = 0; axis < 3; ++axis)
    {
        switch (joint.getMotion(static_cast<PxD6Axis::Enum>(axis + 3)))
        {
        case PxD6Motion::eLOCKED:
            constraint.setLimit(axis + 3, 0, 0);
            break;
        case PxD6Motion::eLIMITED:
            constraint.setLimit(axis + 3, lows[axis], highs[axis]);
            break;
        default:
            constraint.setLimit(axis + 3, 1, -1);
            break;
        }
    }
    // Drives: a spring towards the target pose and a motor towards the target velocity.
    PxVec3 linearVelocity, angularVelocity;
    joint.getDriveVelocity(linearVelocity, angularVelocity);
    const PxTransform target = joint.getDrivePosition();
    const btVector3 angles = JointDriveAngles(target.q.getConjugate());
    const bool slerp
        = joint.getDrive(PxD6Drive::eSLERP).stiffness > 0.0f || joint.getDrive(PxD6Drive::eSLERP).damping > 0.0f;
    for (int index = 0; index < 6; ++index)
    {
        PxD6Drive::Enum drive = static_cast<PxD6Drive::Enum>(index);
        if (index == 3)
            drive = slerp ? PxD6Drive::eSLERP : PxD6Drive::eTWIST;
        else if (index > 3)
            drive = slerp ? PxD6Drive::eSLERP : PxD6Drive::eSWING;
        const PxD6JointDrive values = joint.getDrive(drive);
        const bool active = values.stiffness > 0.0f || values.damping > 0.0f;
        if (!active)
        {
            constraint.enableSpring(index, false);
            constraint.enableMotor(index, false);
            continue;
        }
        const btScalar velocity
            = index < 3 ? JointToBullet(linearVelocity)[index] : -JointToBullet(angularVelocity)[index - 3];
        // A drive's damping is a damper, not a lock: with a spring it damps the spring's motion,
        // and alone it damps the relative motion, or drives it towards a target velocity with at
        // most the force the damper gives from rest.
        const bool spring = values.stiffness > 0.0f || velocity == 0.0f;
        constraint.enableSpring(index, spring);
        constraint.enableMotor(index, !spring);
        if (spring)
        {
            constraint.setStiffness(index, std::min<btScalar>(values.stiffness, kJointLargestLimit));
            constraint.setDamping(index, std::min<btScalar>(values.damping, kJointLargestLimit));
            const btScalar point = index < 3 ? JointToBullet(target.p)[index] : angles[index - 3];
            constraint.setEquilibriumPoint(index, std::max(-kJointLargestLimit, std::min(point, kJointLargestLimit)));
            continue;
        }
        const btScalar force = std::min(values.forceLimit, values.damping * std::fabs(velocity));
        constraint.setTargetVelocity(index, std::max(-kJointLargestLimit, std::min(velocity, kJointLargestLimit)));
        constraint.setMaxMotorForce(index, std::min<btScalar>(force, kJointLargestLimit) * dt);
    }
}
} // namespace

class KitJointBackend
{
public:
    btTypedConstraint* constraint = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;
    btRigidBody* bodies[2] = { nullptr, nullptr };
    btJointFeedback feedback;
    KitJointBackend()
    {
        feedback.m_appliedForceBodyA = feedback.m_appliedTorqueBodyA = feedback.m_appliedForceBodyB
            = feedback.m_appliedTorqueBodyB = btVector3(0, 0, 0);
    }
    // The first body's frame in its body's space, where the force acts.
    btVector3 anchorInA;
};

void KitReleaseJointBackend(PxJoint& joint)
{
    KitJointBackend* backend = joint.m_Backend;
    if (backend == nullptr)
        return;
    if (backend->world != nullptr && backend->constraint != nullptr)
        backend->world->removeConstraint(backend->constraint);
    delete backend->constraint;
    delete backend;
    joint.m_Backend = nullptr;
    joint.MarkDirty();
}

void KitWorld::DetachJointsOf(const PxRigidActor& actor)
{
    for (PxJoint* joint : m_Scene->getPhysics().m_Joints)
    {
        PxRigidActor *a0, *a1;
        joint->getActors(a0, a1);
        if (joint->m_Backend != nullptr && (a0 == &actor || a1 == &actor))
            KitReleaseJointBackend(*joint);
    }
}

btRigidBody* KitWorld::JointBodyOf(PxRigidActor* actor)
{
    if (actor == nullptr)
        return &FixedBody();
    if (actor->getScene() != m_Scene)
        return nullptr;
    return BodyOf(*actor);
}

void KitWorld::SyncJoints(PxReal dt)
{
    for (PxJoint* joint : m_Scene->getPhysics().m_Joints)
    {
        PxRigidActor* actors[2];
        joint->getActors(actors[0], actors[1]);
        if ((joint->getConstraintFlags() & PxConstraintFlag::eBROKEN) != 0)
        {
            KitReleaseJointBackend(*joint);
            continue;
        }
        btRigidBody* bodies[2] = { JointBodyOf(actors[0]), JointBodyOf(actors[1]) };
        KitJointBackend* backend = joint->m_Backend;
        PxRigidActor* anyActor = actors[0] != nullptr ? actors[0] : actors[1];
        const bool mine
            = anyActor != nullptr && bodies[0] != nullptr && bodies[1] != nullptr && anyActor->getScene() == m_Scene;
        if (backend != nullptr && backend->world != &GetBulletWorld())
            continue;
        if (!mine)
        {
            KitReleaseJointBackend(*joint);
            continue;
        }
        // A motor's impulse limit follows the step, so motors are made again when it changes.
        if (backend != nullptr && !joint->m_Dirty && backend->bodies[0] == bodies[0] && backend->bodies[1] == bodies[1]
            && m_LastJointStep == dt)
            continue;
        KitReleaseJointBackend(*joint);
        backend = new KitJointBackend();
        backend->bodies[0] = bodies[0];
        backend->bodies[1] = bodies[1];
        // Frames in the bodies' spaces: a body's frame is its actor's centre of mass.
        btTransform frames[2];
        for (int i = 0; i < 2; ++i)
        {
            PxTransform centre;
            if (actors[i] != nullptr && actors[i]->isRigidDynamic() != nullptr)
                centre = actors[i]->isRigidDynamic()->getCMassLocalPose();
            frames[i]
                = JointToBullet(centre.getInverse() * joint->getLocalPose(static_cast<PxJointActorIndex::Enum>(i)));
        }
        if (actors[0] == nullptr)
        {
            // The world's body sits at the origin: its frame is the world pose.
            frames[0] = JointToBullet(joint->getLocalPose(PxJointActorIndex::eACTOR0));
        }
        backend->anchorInA = frames[0].getOrigin();
        btRigidBody& a = *bodies[0];
        btRigidBody& b = *bodies[1];
        switch (joint->getConcreteType())
        {
        case PxJointConcreteType::eREVOLUTE:
        {
            const PxRevoluteJoint& revolute = static_cast<const PxRevoluteJoint&>(*joint);
            // Bullet's hinge turns about the frame's z axis, the kit's about its x axis.
            const btTransform zToX(btQuaternion(btVector3(0, 1, 0), kJointPi * 0.5f));
            btHingeConstraint* hinge = new btHingeConstraint(a, b, frames[0] * zToX, frames[1] * zToX);
            const PxU32 flags = revolute.getRevoluteJointFlags();
            // The kit's angle, limits and drive velocity are of the second body turning relative to
            // the first; Bullet's hinge angle and motor are of the first relative to the second.
            // A limit bounces back with its restitution (Bullet's relaxation), none by default.
            if ((flags & PxRevoluteJointFlag::eLIMIT_ENABLED) != 0)
            {
                const PxJointAngularLimitPair limit = revolute.getLimit();
                hinge->setLimit(
                    -limit.upper, -limit.lower, 0.9f, 0.3f, std::max(0.0f, std::min(limit.restitution, 1.0f)));
            }
            if ((flags & PxRevoluteJointFlag::eDRIVE_ENABLED) != 0)
                hinge->enableAngularMotor(true,
                    -std::max(-kJointLargestLimit, std::min<btScalar>(revolute.getDriveVelocity(), kJointLargestLimit)),
                    std::min<btScalar>(revolute.getDriveForceLimit(), kJointLargestLimit) * dt);
            backend->constraint = hinge;
            break;
        }
        case PxJointConcreteType::eFIXED:
            backend->constraint = new btFixedConstraint(a, b, frames[0], frames[1]);
            break;
        case PxJointConcreteType::eDISTANCE:
            backend->constraint = new KitDistanceConstraint(
                a, b, frames[0].getOrigin(), frames[1].getOrigin(), static_cast<const PxDistanceJoint&>(*joint));
            break;
        default:
        {
            btGeneric6DofSpring2Constraint* d6 = new btGeneric6DofSpring2Constraint(a, b, frames[0], frames[1]);
            JointSetUpD6(*d6, static_cast<const PxD6Joint&>(*joint), dt);
            backend->constraint = d6;
            break;
        }
        }
        backend->constraint->setJointFeedback(&backend->feedback);
        backend->constraint->enableFeedback(true);
        backend->world = &GetBulletWorld();
        const bool collide = (joint->getConstraintFlags() & PxConstraintFlag::eCOLLISION_ENABLED) != 0;
        backend->world->addConstraint(backend->constraint, !collide);
        joint->m_Backend = backend;
        joint->m_Dirty = false;
        // Bodies asleep before the joint existed would not feel it.
        a.activate(true);
        b.activate(true);
    }
    m_LastJointStep = dt;
}

void KitWorld::CheckJointBreaks()
{
    for (PxJoint* joint : m_Scene->getPhysics().m_Joints)
    {
        KitJointBackend* backend = joint->m_Backend;
        if (backend == nullptr || backend->world != &GetBulletWorld())
            continue;
        const btJointFeedback& feedback = backend->feedback;
        // The torque about the joint's anchor, not about the first body's centre.
        const btVector3 arm = backend->bodies[0]->getCenterOfMassTransform().getBasis() * backend->anchorInA;
        const btVector3 torque = feedback.m_appliedTorqueBodyA - arm.cross(feedback.m_appliedForceBodyA);
        PxConstraint& constraint = *joint->getConstraint();
        constraint.m_LinearForce = JointFromBullet(feedback.m_appliedForceBodyA);
        constraint.m_AngularForce = JointFromBullet(torque);
        PxReal breakForce, breakTorque;
        joint->getBreakForce(breakForce, breakTorque);
        if (constraint.m_LinearForce.magnitude() <= breakForce && constraint.m_AngularForce.magnitude() <= breakTorque)
            continue;
        joint->setConstraintFlag(PxConstraintFlag::eBROKEN, true);
        KitReleaseJointBackend(*joint);
        PxConstraintInfo info;
        info.constraint = &constraint;
        info.externalReference = joint;
        info.type = joint->getConcreteType();
        m_BreakReports.push_back(info);
    }
}

void KitWorld::ClearJointFeedback()
{
    for (PxJoint* joint : m_Scene->getPhysics().m_Joints)
    {
        if (joint->m_Backend != nullptr)
        {
            btJointFeedback& feedback = joint->m_Backend->feedback;
            feedback.m_appliedForceBodyA.setZero();
            feedback.m_appliedTorqueBodyA.setZero();
            feedback.m_appliedForceBodyB.setZero();
            feedback.m_appliedTorqueBodyB.setZero();
        }
    }
}
} // namespace physx
