#pragma once

#include "Platform/PhysicsKit/PxMath.h"

#include <string>
#include <vector>

// The kit's joints: a constraint between two actors (the second may be none, the world), each
// with a local frame on its actor. Revolute, fixed, distance and D6 joints; on Bullet the step
// breaks a joint whose force or torque exceeded its break values and reports it.
namespace physx
{
class PxPhysics;
class PxRigidActor;
class PxJoint;
class KitJointBackend;

struct PxJointConcreteType
{
    enum Enum
    {
        eSPHERICAL = 256,
        eREVOLUTE = 257,
        ePRISMATIC = 258,
        eFIXED = 259,
        eDISTANCE = 260,
        eD6 = 261
    };
};

struct PxJointActorIndex
{
    enum Enum
    {
        eACTOR0 = 0,
        eACTOR1 = 1
    };
};

struct PxConstraintFlag
{
    enum Enum
    {
        eBROKEN = 1 << 0,
        ePROJECT_TO_ACTOR0 = 1 << 1,
        ePROJECT_TO_ACTOR1 = 1 << 2,
        ePROJECTION = ePROJECT_TO_ACTOR0 | ePROJECT_TO_ACTOR1,
        eCOLLISION_ENABLED = 1 << 3,
        eVISUALIZATION = 1 << 5,
        eDISABLE_PREPROCESSING = 1 << 9
    };
};
typedef PxU32 PxConstraintFlags;

// The solver's side of a joint: the force of the last step and the response threshold.
class PxConstraint
{
public:
    void getForce(PxVec3& linear, PxVec3& angular) const;
    void setMinResponseThreshold(PxReal threshold);
    PxReal getMinResponseThreshold() const { return m_MinResponseThreshold; }
    PxJoint* getJoint() const { return m_Joint; }

    // Kit-internal.
    PxJoint* m_Joint = nullptr;
    PxVec3 m_LinearForce;
    PxVec3 m_AngularForce;
    PxReal m_MinResponseThreshold = 0.0f;
};

struct PxJointLimitParameters
{
    PxReal restitution = 0.0f;
    PxReal bounceThreshold = 0.0f;
    PxReal stiffness = 0.0f;
    PxReal damping = 0.0f;
    PxReal contactDistance = 0.0f;
};

struct PxJointLinearLimit : PxJointLimitParameters
{
    PxJointLinearLimit() = default;
    // A contact distance of -1 takes the kit's: 1% of the length scale.
    PxJointLinearLimit(PxReal extent, PxReal contact = -1.0f)
        : value(extent)
    {
        contactDistance = contact == -1.0f ? 0.01f : contact;
    }
    PxReal value = 3.4028235e38f;
};

struct PxJointAngularLimitPair : PxJointLimitParameters
{
    PxJointAngularLimitPair() = default;
    // A contact distance of -1 takes the kit's: 0.49 of the range, at most 0.1.
    PxJointAngularLimitPair(PxReal lowerLimit, PxReal upperLimit, PxReal contact = -1.0f);
    PxReal upper = 1.5707964f;
    PxReal lower = -1.5707964f;
};

struct PxJointLimitCone : PxJointLimitParameters
{
    PxJointLimitCone() = default;
    // A contact distance of -1 takes the kit's: 0.49 of the smaller angle, at most 0.1.
    PxJointLimitCone(PxReal yLimitAngle, PxReal zLimitAngle, PxReal contact = -1.0f);
    PxReal yAngle = 1.5707964f;
    PxReal zAngle = 1.5707964f;
};

// Kit joints live on the physics object, not in a scene: they take part in the scene of their
// actors. Releasing an actor leaves its joints tied to the world in its place.
class PxJoint
{
public:
    virtual ~PxJoint();
    void release();
    PxJointConcreteType::Enum getConcreteType() const { return m_Type; }
    int getKitId() const { return m_KitId; }

    void setActors(PxRigidActor* actor0, PxRigidActor* actor1);
    void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const;
    void setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& localPose);
    PxTransform getLocalPose(PxJointActorIndex::Enum actor) const;
    void setBreakForce(PxReal force, PxReal torque);
    void getBreakForce(PxReal& force, PxReal& torque) const;
    void setConstraintFlag(PxConstraintFlag::Enum flag, bool value);
    PxConstraintFlags getConstraintFlags() const { return m_ConstraintFlags; }
    PxConstraint* getConstraint() { return &m_Constraint; }
    const PxConstraint* getConstraint() const { return &m_Constraint; }
    void setProjectionLinearTolerance(PxReal tolerance);
    PxReal getProjectionLinearTolerance() const { return m_ProjectionLinear; }
    void setProjectionAngularTolerance(PxReal tolerance);
    PxReal getProjectionAngularTolerance() const { return m_ProjectionAngular; }

    void* userData = nullptr;

    // Kit-internal: the simulated counterpart is made again whenever a setting changed.
    KitJointBackend* m_Backend = nullptr;
    bool m_Dirty = true;
    void MarkDirty() { m_Dirty = true; }
    void ForgetActor(const PxRigidActor& actor);

protected:
    PxJoint(PxPhysics& physics, PxJointConcreteType::Enum type, PxRigidActor* actor0, const PxTransform& pose0,
        PxRigidActor* actor1, const PxTransform& pose1);
    void Record(const char* operation, const std::string& arguments) const;

    PxPhysics* m_Physics;
    PxJointConcreteType::Enum m_Type;
    int m_KitId;
    PxRigidActor* m_Actors[2];
    PxTransform m_LocalPoses[2];
    PxReal m_BreakForce = 3.4028235e38f;
    PxReal m_BreakTorque = 3.4028235e38f;
    PxConstraintFlags m_ConstraintFlags = 0;
    PxConstraint m_Constraint;
    PxReal m_ProjectionLinear = 1e10f;
    PxReal m_ProjectionAngular = 3.1415927f;
};

struct PxRevoluteJointFlag
{
    enum Enum
    {
        eLIMIT_ENABLED = 1 << 0,
        eDRIVE_ENABLED = 1 << 1,
        eDRIVE_FREESPIN = 1 << 2
    };
};

class PxRevoluteJoint : public PxJoint
{
public:
    PxRevoluteJoint(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1,
        const PxTransform& pose1);
    void setLimit(const PxJointAngularLimitPair& limit);
    PxJointAngularLimitPair getLimit() const { return m_Limit; }
    void setDriveVelocity(PxReal velocity);
    PxReal getDriveVelocity() const { return m_DriveVelocity; }
    void setDriveForceLimit(PxReal limit);
    PxReal getDriveForceLimit() const { return m_DriveForceLimit; }
    void setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value);
    PxU32 getRevoluteJointFlags() const { return m_Flags; }

private:
    PxJointAngularLimitPair m_Limit;
    PxReal m_DriveVelocity = 0.0f;
    PxReal m_DriveForceLimit = 3.4028235e38f;
    PxU32 m_Flags = 0;
};

class PxFixedJoint : public PxJoint
{
public:
    PxFixedJoint(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1,
        const PxTransform& pose1);
};

struct PxDistanceJointFlag
{
    enum Enum
    {
        eMAX_DISTANCE_ENABLED = 1 << 1,
        eMIN_DISTANCE_ENABLED = 1 << 2,
        eSPRING_ENABLED = 1 << 3
    };
};

class PxDistanceJoint : public PxJoint
{
public:
    PxDistanceJoint(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1,
        const PxTransform& pose1);
    void setMinDistance(PxReal distance);
    PxReal getMinDistance() const { return m_MinDistance; }
    void setMaxDistance(PxReal distance);
    PxReal getMaxDistance() const { return m_MaxDistance; }
    void setTolerance(PxReal tolerance);
    PxReal getTolerance() const { return m_Tolerance; }
    void setStiffness(PxReal stiffness);
    PxReal getStiffness() const { return m_Stiffness; }
    void setDamping(PxReal damping);
    PxReal getDamping() const { return m_Damping; }
    void setDistanceJointFlags(PxU32 flags);
    PxU32 getDistanceJointFlags() const { return m_Flags; }

private:
    PxReal m_MinDistance = 0.0f;
    PxReal m_MaxDistance = 0.0f;
    PxReal m_Tolerance = 0.025f;
    PxReal m_Stiffness = 0.0f;
    PxReal m_Damping = 0.0f;
    PxU32 m_Flags = PxDistanceJointFlag::eMAX_DISTANCE_ENABLED;
};

struct PxD6Axis
{
    enum Enum
    {
        eX = 0,
        eY = 1,
        eZ = 2,
        eTWIST = 3,
        eSWING1 = 4,
        eSWING2 = 5,
        eCOUNT = 6
    };
};

struct PxD6Motion
{
    enum Enum
    {
        eLOCKED = 0,
        eLIMITED = 1,
        eFREE = 2
    };
};

struct PxD6Drive
{
    enum Enum
    {
        eX = 0,
        eY = 1,
        eZ = 2,
        eSWING = 3,
        eTWIST = 4,
        eSLERP = 5,
        eCOUNT = 6
    };
};

struct PxD6JointDriveFlag
{
    enum Enum
    {
        eACCELERATION = 1
    };
};

struct PxD6JointDrive
{
    PxD6JointDrive() = default;
    PxD6JointDrive(PxReal driveStiffness, PxReal driveDamping, PxReal driveForceLimit, bool isAcceleration = false)
        : stiffness(driveStiffness)
        , damping(driveDamping)
        , forceLimit(driveForceLimit)
        , flags(isAcceleration ? PxD6JointDriveFlag::eACCELERATION : 0)
    {
    }
    PxReal stiffness = 0.0f;
    PxReal damping = 0.0f;
    PxReal forceLimit = 3.4028235e38f;
    PxU32 flags = 0;
};

class PxD6Joint : public PxJoint
{
public:
    PxD6Joint(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1,
        const PxTransform& pose1);
    void setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion);
    PxD6Motion::Enum getMotion(PxD6Axis::Enum axis) const;
    void setLinearLimit(const PxJointLinearLimit& limit);
    PxJointLinearLimit getLinearLimit() const { return m_LinearLimit; }
    void setTwistLimit(const PxJointAngularLimitPair& limit);
    PxJointAngularLimitPair getTwistLimit() const { return m_TwistLimit; }
    void setSwingLimit(const PxJointLimitCone& limit);
    PxJointLimitCone getSwingLimit() const { return m_SwingLimit; }
    void setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive);
    PxD6JointDrive getDrive(PxD6Drive::Enum index) const;
    void setDrivePosition(const PxTransform& pose);
    PxTransform getDrivePosition() const { return m_DrivePosition; }
    void setDriveVelocity(const PxVec3& linear, const PxVec3& angular);
    void getDriveVelocity(PxVec3& linear, PxVec3& angular) const;

private:
    PxD6Motion::Enum m_Motions[PxD6Axis::eCOUNT];
    PxJointLinearLimit m_LinearLimit;
    PxJointAngularLimitPair m_TwistLimit;
    PxJointLimitCone m_SwingLimit;
    PxD6JointDrive m_Drives[PxD6Drive::eCOUNT];
    PxTransform m_DrivePosition;
    PxVec3 m_DriveLinearVelocity;
    PxVec3 m_DriveAngularVelocity;
};

// Null when an actor is of another physics object, both actors are the same, or a pose is invalid.
PxRevoluteJoint* PxRevoluteJointCreate(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1);
PxFixedJoint* PxFixedJointCreate(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1);
PxDistanceJoint* PxDistanceJointCreate(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1);
PxD6Joint* PxD6JointCreate(
    PxPhysics& physics, PxRigidActor* actor0, const PxTransform& pose0, PxRigidActor* actor1, const PxTransform& pose1);
} // namespace physx
