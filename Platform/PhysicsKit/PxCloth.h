#pragma once

#include "Platform/PhysicsKit/PxMeshes.h"

#include <vector>

// The kit's cloth: a fabric (the particles' constraint sets, cooked once from a mesh) and cloths
// made from it. A cloth's particles live in the frame of its global pose; it steps in its scene
// with our own position-based solver: gravity and accelerations, the fabric's stretch and bend
// sets, tethers to the fixed particles, motion and separation constraints, then collision spheres
// and capsules. The recording mode keeps what was set and moves nothing.
namespace physx
{
class PxPhysics;
class PxScene;

// One particle: its position and inverse weight (0 fixes it).
struct PxClothParticle
{
    PxVec3 pos;
    PxReal invWeight = 0.0f;
};
static_assert(sizeof(PxClothParticle) == 16, "particles are read at a stride of 16 bytes");

// A particle stays inside the sphere (a radius of 0 or less holds it at the centre).
struct PxClothParticleMotionConstraint
{
    PxVec3 pos;
    PxReal radius = 0.0f;
};

// A particle stays outside the sphere.
struct PxClothParticleSeparationConstraint
{
    PxVec3 pos;
    PxReal radius = 0.0f;
};

struct PxClothCollisionSphere
{
    PxVec3 pos;
    PxReal radius = 0.0f;
};

struct PxClothFabricPhaseType
{
    enum Enum
    {
        eINVALID = 0,
        eVERTICAL = 1,
        eHORIZONTAL = 2,
        eBENDING = 3,
        eSHEARING = 4,
        eCOUNT = 5
    };
};

struct PxClothStretchConfig
{
    PxReal stiffness = 1.0f;
    PxReal stiffnessMultiplier = 1.0f;
    PxReal compressionLimit = 1.0f;
    PxReal stretchLimit = 1.0f;
};

struct PxClothTetherConfig
{
    PxReal stiffness = 1.0f;
    PxReal stretchLimit = 1.0f;
};

struct PxClothFlag
{
    enum Enum
    {
        eGPU = 1 << 0,
        eSWEPT_CONTACT = 1 << 1,
        eSCENE_COLLISION = 1 << 2
    };
};

struct PxDataAccessFlag
{
    enum Enum
    {
        eREADABLE = 1 << 0,
        eWRITABLE = 1 << 1
    };
};

// What a cloth is cooked from: points (and inverse masses) at their strides, triangles of 16- or
// 32-bit indices (flag PxMeshFlag::e16_BIT_INDICES), quads.
struct PxClothMeshDesc
{
    PxBoundedData points;
    PxBoundedData invMasses;
    PxBoundedData triangles;
    PxBoundedData quads;
    PxU16 flags = 0;
    bool isValid() const;
};

class PxClothFabric
{
public:
    void release();
    PxU32 getNbParticles() const { return m_ParticleCount; }
    PxU32 getNbPhases() const { return static_cast<PxU32>(m_Phases.size()); }
    PxClothFabricPhaseType::Enum getPhaseType(PxU32 phase) const;
    PxU32 getNbTethers() const { return static_cast<PxU32>(m_Tethers.size()); }
    int getKitId() const { return m_KitId; }

    PxClothFabric(PxPhysics& physics, PxU32 particleCount);
    ~PxClothFabric();

    // Kit-internal: one set of distance constraints of one type.
    struct Constraint
    {
        PxU32 first, second;
        PxReal restLength;
    };
    struct Phase
    {
        PxClothFabricPhaseType::Enum type;
        std::vector<Constraint> constraints;
    };
    // A free particle held within its rest length of the nearest fixed particle.
    struct Tether
    {
        PxU32 particle, anchor;
        PxReal length;
    };
    std::vector<Phase> m_Phases;
    std::vector<Tether> m_Tethers;
    // The cloths made from this fabric and not yet released: it outlives them.
    PxU32 m_Users = 0;

private:
    PxPhysics* m_Physics;
    int m_KitId;
    PxU32 m_ParticleCount;
};

// Null for an invalid description (with kit error 4). The gravity direction orders the stretch
// sets; geodesic tethers follow the edges instead of straight lines.
PxClothFabric* PxClothFabricCreate(
    PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravityDirection, bool useGeodesicTether = false);

class PxCloth;

// The particles while locked: current and previous positions, writable with eWRITABLE.
class PxClothParticleData
{
public:
    void unlock();
    PxClothParticle* particles = nullptr;
    PxClothParticle* previousParticles = nullptr;
    PxCloth* m_Cloth = nullptr;
};

class PxCloth
{
public:
    void release();
    int getKitId() const { return m_KitId; }
    PxScene* getScene() const { return m_Scene; }

    void setGlobalPose(const PxTransform& pose);
    PxTransform getGlobalPose() const { return m_Pose; }
    // Where the pose moves to over the next step; particles move with it by the inertia scale.
    void setTargetPose(const PxTransform& pose);

    PxU32 getNbParticles() const { return static_cast<PxU32>(m_Particles.size()); }
    PxClothParticleData* lockParticleData(PxU32 flags);
    void setParticles(const PxClothParticle* currentParticles, const PxClothParticle* previousParticles);
    void clearInterpolation();

    // One per particle, or none to remove them.
    void setMotionConstraints(const PxClothParticleMotionConstraint* constraints);
    PxU32 getNbMotionConstraints() const { return static_cast<PxU32>(m_Motion.size()); }
    bool getMotionConstraints(PxClothParticleMotionConstraint* buffer) const;
    void setSeparationConstraints(const PxClothParticleSeparationConstraint* constraints);
    PxU32 getNbSeparationConstraints() const { return static_cast<PxU32>(m_Separation.size()); }
    bool getSeparationConstraints(PxClothParticleSeparationConstraint* buffer) const;

    // Spheres in the pose's frame, at most 32; a capsule joins two of them.
    void setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count);
    PxU32 getNbCollisionSpheres() const { return static_cast<PxU32>(m_Spheres.size()); }
    void getCollisionSpheres(PxClothCollisionSphere* buffer) const;
    void addCollisionCapsule(PxU32 first, PxU32 second);
    PxU32 getNbCollisionCapsules() const { return static_cast<PxU32>(m_Capsules.size() / 2); }

    // Each virtual particle names three particles and a weight table entry.
    void setVirtualParticles(PxU32 numParticles, const PxU32* indices, PxU32 numWeights, const PxVec3* weights);
    PxU32 getNbVirtualParticles() const { return m_VirtualParticleCount; }

    void setStretchConfig(PxClothFabricPhaseType::Enum type, const PxClothStretchConfig& config);
    PxClothStretchConfig getStretchConfig(PxClothFabricPhaseType::Enum type) const;
    void setTetherConfig(const PxClothTetherConfig& config);
    PxClothTetherConfig getTetherConfig() const { return m_Tether; }

    void setClothFlag(PxClothFlag::Enum flag, bool value);
    PxU32 getClothFlags() const { return m_ClothFlags; }
    void setActorFlag(PxU32 flag, bool value);
    PxU32 getActorFlags() const { return m_ActorFlags; }

    void setDampingCoefficient(const PxVec3& damping);
    PxVec3 getDampingCoefficient() const { return m_Damping; }
    void setFrictionCoefficient(PxReal friction);
    PxReal getFrictionCoefficient() const { return m_Friction; }
    void setCollisionMassScale(PxReal scale);
    PxReal getCollisionMassScale() const { return m_CollisionMassScale; }
    void setInertiaScale(PxReal scale);
    PxReal getInertiaScale() const { return m_InertiaScale; }
    void setSolverFrequency(PxReal frequency);
    PxReal getSolverFrequency() const { return m_SolverFrequency; }
    void setSleepLinearVelocity(PxReal threshold);
    PxReal getSleepLinearVelocity() const { return m_SleepVelocity; }
    void setExternalAcceleration(const PxVec3& acceleration);
    PxVec3 getExternalAcceleration() const { return m_ExternalAcceleration; }

    void wakeUp();
    void putToSleep();
    bool isSleeping() const { return m_Sleeping; }

    // The particles' box in world space, its half extents scaled by inflation.
    PxBounds3 getWorldBounds(PxReal inflation = 1.01f) const;

    void* userData = nullptr;

    PxCloth(PxPhysics& physics, const PxTransform& pose, PxClothFabric& fabric, const PxClothParticle* particles,
        PxU32 flags);
    ~PxCloth();

    // Kit-internal.
    void Step(PxReal dt, const PxVec3& gravity);
    PxScene* m_Scene = nullptr;

private:
    void Unlock();
    void SolveDistances(const PxClothFabric::Phase& phase, PxReal stiffness);
    void SolveTethers();
    void SolveConstraints();
    void SolveCollisions();
    void DropNonFinite();
    friend class PxClothParticleData;

    PxPhysics* m_Physics;
    PxClothFabric* m_Fabric;
    int m_KitId;
    PxTransform m_Pose;
    PxTransform m_TargetPose;
    std::vector<PxClothParticle> m_Particles;
    std::vector<PxClothParticle> m_Previous;
    std::vector<PxClothParticleMotionConstraint> m_Motion;
    std::vector<PxClothParticleSeparationConstraint> m_Separation;
    std::vector<PxClothCollisionSphere> m_Spheres;
    std::vector<PxU32> m_Capsules;
    PxU32 m_VirtualParticleCount = 0;
    PxClothStretchConfig m_Stretch[PxClothFabricPhaseType::eCOUNT];
    PxClothTetherConfig m_Tether;
    PxU32 m_ClothFlags;
    PxU32 m_ActorFlags = 0;
    PxVec3 m_Damping;
    PxReal m_Friction = 0.0f;
    PxReal m_CollisionMassScale = 0.0f;
    PxReal m_InertiaScale = 1.0f;
    PxReal m_SolverFrequency = 60.0f;
    PxReal m_SleepVelocity = 0.0f;
    PxVec3 m_ExternalAcceleration;
    bool m_Sleeping = false;
    // Time the particles have moved slower than the sleep velocity.
    PxReal m_QuietTime = 0.0f;
    PxClothParticleData m_Lock;
    bool m_Locked = false;
};
} // namespace physx
