#pragma once

#include "Platform/PhysicsKit/PxQueryReport.h"
#include "Platform/PhysicsKit/PxShape.h"

#include <vector>

// Static and dynamic actors: a pose and the shapes on it; a dynamic one also mass, velocities,
// forces, damping, sleep and kinematic targets.
namespace physx
{
class PxScene;
class PxPhysics;
class KitActorBackend;

struct PxConcreteType
{
    enum Enum
    {
        eUNDEFINED = 0,
        eRIGID_DYNAMIC = 5,
        eRIGID_STATIC = 6
    };
};

struct PxActorFlag
{
    enum Enum
    {
        eVISUALIZATION = 1 << 0,
        eDISABLE_GRAVITY = 1 << 1,
        eSEND_SLEEP_NOTIFIES = 1 << 2,
        eDISABLE_SIMULATION = 1 << 3
    };
};

struct PxRigidBodyFlag
{
    enum Enum
    {
        eKINEMATIC = 1 << 0,
        eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 1 << 1,
        eENABLE_CCD = 1 << 2
    };
};

struct PxForceMode
{
    enum Enum
    {
        eFORCE = 0,
        eIMPULSE = 1,
        eVELOCITY_CHANGE = 2,
        eACCELERATION = 3
    };
};

class PxRigidDynamic;

// Kit-internal: what the last step left of an actor, while the kit has changed neither its simulated
// state nor its body since.
enum class KitStepState : PxU8
{
    // Changed since, or never stepped: the body answers.
    kChanged,
    // Written from its body awake.
    kAwake,
    // Written from its body asleep: a step the body sleeps through leaves both as they are.
    kAtRest
};

class PxRigidActor
{
public:
    virtual ~PxRigidActor();
    PxConcreteType::Enum getConcreteType() const { return m_ConcreteType; }
    PxRigidDynamic* isRigidDynamic();
    PxScene* getScene() const { return m_Scene; }
    PxPhysics& getPhysics() const { return *m_Physics; }
    // Releases the shapes too; removes the actor from its scene first.
    void release();

    PxTransform getGlobalPose() const { return m_GlobalPose; }
    void setGlobalPose(const PxTransform& pose, bool autowake = true);

    void setActorFlag(PxActorFlag::Enum flag, bool value);
    PxU32 getActorFlags() const { return m_ActorFlags; }

    PxShape* createShape(const PxGeometry& geometry, const PxMaterial& material,
        PxShapeFlags flags
        = PxShapeFlag::eVISUALIZATION | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eSIMULATION_SHAPE);
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    PxU32 getNbShapes() const { return static_cast<PxU32>(m_Shapes.size()); }
    PxU32 getShapes(PxShape** buffer, PxU32 size, PxU32 start = 0) const;

    int getKitId() const { return m_KitId; }
    void* userData = nullptr;

    // Kit-internal: the scene it was added to and its simulated counterpart.
    PxScene* m_Scene = nullptr;
    KitActorBackend* m_Backend = nullptr;
    KitStepState m_StepState = KitStepState::kChanged;
    std::vector<PxShape*> m_Shapes;
    void SetPoseFromKit(const PxTransform& pose) { m_GlobalPose = pose; }

protected:
    PxRigidActor(PxPhysics& physics, PxConcreteType::Enum type, const PxTransform& pose, const char* typeName);

    PxPhysics* m_Physics;
    PxConcreteType::Enum m_ConcreteType;
    int m_KitId;
    PxTransform m_GlobalPose;
    PxU32 m_ActorFlags = PxActorFlag::eVISUALIZATION;
};

class PxRigidStatic : public PxRigidActor
{
public:
    PxRigidStatic(PxPhysics& physics, const PxTransform& pose);
};

class PxRigidDynamic : public PxRigidActor
{
public:
    PxRigidDynamic(PxPhysics& physics, const PxTransform& pose);

    // Mass must be finite and positive; inertia finite and not negative.
    void setMass(PxReal mass);
    PxReal getMass() const { return m_Mass; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia);
    PxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    void setCMassLocalPose(const PxTransform& pose);
    PxTransform getCMassLocalPose() const { return m_CenterOfMass; }

    void setLinearVelocity(const PxVec3& velocity, bool autowake = true);
    PxVec3 getLinearVelocity() const;
    void setAngularVelocity(const PxVec3& velocity, bool autowake = true);
    PxVec3 getAngularVelocity() const;
    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);

    void setLinearDamping(PxReal damping);
    PxReal getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(PxReal damping);
    PxReal getAngularDamping() const { return m_AngularDamping; }
    void setMaxAngularVelocity(PxReal velocity);
    PxReal getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    // The largest speed the solver gives a body to push it out of a penetration.
    void setMaxDepenetrationVelocity(PxReal velocity);
    PxReal getMaxDepenetrationVelocity() const { return m_MaxDepenetrationVelocity; }

    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value);
    PxU32 getRigidBodyFlags() const { return m_RigidBodyFlags; }
    bool isKinematic() const { return (m_RigidBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0; }
    void setKinematicTarget(const PxTransform& target);
    bool getKinematicTarget(PxTransform& target) const;

    bool isSleeping() const;
    void wakeUp();
    void putToSleep();
    void setSleepThreshold(PxReal threshold);
    PxReal getSleepThreshold() const { return m_SleepThreshold; }
    void setSolverIterationCounts(PxU32 positionIterations, PxU32 velocityIterations = 1);
    void getSolverIterationCounts(PxU32& positionIterations, PxU32& velocityIterations) const;

    // Kit-internal: the velocities the recording mode answers with, and the pending target.
    PxVec3 m_LinearVelocity;
    PxVec3 m_AngularVelocity;
    bool m_Sleeping = false;
    bool m_HasKinematicTarget = false;
    PxTransform m_KinematicTarget;

private:
    PxReal m_Mass = 1.0f;
    PxVec3 m_Inertia = PxVec3(1.0f);
    PxTransform m_CenterOfMass;
    PxReal m_LinearDamping = 0.0f;
    PxReal m_AngularDamping = 0.05f;
    PxReal m_MaxAngularVelocity = 7.0f;
    PxReal m_MaxDepenetrationVelocity = 1e32f;
    PxU32 m_RigidBodyFlags = 0;
    PxReal m_SleepThreshold = 0.005f;
    PxU32 m_PositionIterations = 4;
    PxU32 m_VelocityIterations = 1;
};

// Helpers that act on a body's shapes or its centre of mass.
struct PxRigidBodyExt
{
    // Gives the body this mass; the centre of mass and inertia come from its simulation shapes
    // (massLocalPose replaces the centre when given).
    static bool setMassAndUpdateInertia(PxRigidDynamic& body, PxReal mass, const PxVec3* massLocalPose = nullptr);
    static bool updateMassAndInertia(PxRigidDynamic& body, PxReal density, const PxVec3* massLocalPose = nullptr);
    static void addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position,
        PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    static void addLocalForceAtLocalPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position,
        PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    static PxVec3 getVelocityAtPos(const PxRigidDynamic& body, const PxVec3& position);
    // Sweeps each query shape of the body from where it is along the direction and keeps the
    // closest blocking hit with the index of the shape that made it. Leaving the body itself out
    // is the filter's task.
    static bool linearSweepSingle(PxRigidActor& body, PxScene& scene, const PxVec3& unitDir, PxReal distance,
        PxHitFlags outputFlags, PxSweepHit& closestHit, PxU32& shapeIndex,
        const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr);
    // The touches of every shape's sweep, as many as the buffer holds (overflow tells of more),
    // and the closest blocking hit; touches beyond it are left out. Returns the touches written.
    static PxU32 linearSweepMultiple(PxRigidActor& body, PxScene& scene, const PxVec3& unitDir, PxReal distance,
        PxHitFlags outputFlags, PxSweepHit* touchHitBuffer, PxU32* touchHitShapeIndices, PxU32 touchHitBufferSize,
        PxSweepHit& block, PxI32& blockingShapeIndex, bool& overflow,
        const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr);
};
} // namespace physx
