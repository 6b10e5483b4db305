#pragma once

#include "Platform/PhysicsKit/PxFiltering.h"
#include "Platform/PhysicsKit/PxQueryReport.h"
#include "Platform/PhysicsKit/PxRigidActor.h"
#include "Platform/PhysicsKit/PxSimulationEventCallback.h"
#include "Platform/PhysicsKit/PxTask.h"

// One simulation world: its actors, gravity, filtering and reports.
namespace physx
{
class KitWorld;
class PxCloth;

struct PxTolerancesScale
{
    PxReal length = 1.0f;
    PxReal mass = 1000.0f;
    PxReal speed = 10.0f;
};

struct PxSceneFlag
{
    enum Enum
    {
        eENABLE_ACTIVETRANSFORMS = 1 << 1,
        eENABLE_CCD = 1 << 2,
        eDISABLE_CCD_RESWEEP = 1 << 3,
        eADAPTIVE_FORCE = 1 << 4
    };
};

struct PxActorTypeSelectionFlag
{
    enum Enum
    {
        eRIGID_STATIC = 1 << 0,
        eRIGID_DYNAMIC = 1 << 1,
        ePARTICLE_SYSTEM = 1 << 2,
        ePARTICLE_FLUID = 1 << 3,
        eDEFORMABLE = 1 << 4,
        eCLOTH = 1 << 5
    };
};
typedef PxU32 PxActorTypeSelectionFlags;

class PxSceneDesc
{
public:
    explicit PxSceneDesc(const PxTolerancesScale& scale)
        : tolerancesScale(scale)
    {
    }
    bool isValid() const { return filterShader != nullptr && cpuDispatcher != nullptr && gravity.isFinite(); }

    PxVec3 gravity;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    PxSimulationFilterShader filterShader = nullptr;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    PxU32 flags = 0;
    PxReal bounceThresholdVelocity = 2.0f;
    PxTolerancesScale tolerancesScale;
};

class PxScene
{
public:
    void release();
    PxPhysics& getPhysics() const { return *m_Physics; }
    PxU32 getFlags() const { return m_Desc.flags; }
    PxSimulationFilterShader getFilterShader() const { return m_Desc.filterShader; }

    void addActor(PxRigidActor& actor);
    void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true);
    PxU32 getNbActors(PxActorTypeSelectionFlags types) const;
    PxU32 getActors(PxActorTypeSelectionFlags types, PxRigidActor** buffer, PxU32 size, PxU32 start = 0) const;
    // Cloths are actors of kind eCLOTH: counted by getNbActors, listed by this overload.
    void addActor(PxCloth& cloth);
    void removeActor(PxCloth& cloth);
    PxU32 getActors(PxActorTypeSelectionFlags types, PxCloth** buffer, PxU32 size, PxU32 start = 0) const;

    void setGravity(const PxVec3& gravity);
    PxVec3 getGravity() const { return m_Desc.gravity; }
    void setBounceThresholdVelocity(PxReal velocity);
    PxReal getBounceThresholdVelocity() const { return m_Desc.bounceThresholdVelocity; }
    void setSimulationEventCallback(PxSimulationEventCallback* callback);
    PxSimulationEventCallback* getSimulationEventCallback() const { return m_Desc.simulationEventCallback; }
    // The actor's pairs are filtered afresh in the next step.
    void resetFiltering(PxRigidActor& actor);

    // Steps by elapsedTime through the dispatcher; the completion task's reference is released
    // when the step is done.
    void simulate(PxReal elapsedTime, PxBaseTask* completionTask = nullptr, void* scratchMemBlock = nullptr,
        PxU32 scratchMemBlockSize = 0, bool controlSimulation = true);
    // Delivers the step's reports to the event callback.
    bool fetchResults(bool block = false, PxU32* errorState = nullptr);
    PxTaskManager* getTaskManager() { return &m_TaskManager; }

    // Casts a ray of the given length (an infinite one is accepted) through the scene's query
    // shapes. Shapes of actors the query flags leave out are not visited; the pre-filter may drop
    // a shape or make it touching or blocking, the post-filter the same for its hit. A blocking
    // hit ends the ray: touches beyond it are dropped. True when any hit was reported.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hitCall,
        PxHitFlags hitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE,
        const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr) const;
    // The query shapes the geometry at the pose overlaps, filtered as raycasts are; the
    // pre-filter sees every shape whose bounds meet the geometry's.
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall,
        const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr) const;
    // Sweeps the geometry from the pose along the direction, filtered as raycasts are; a shape
    // the geometry overlaps at the start is hit at distance 0.
    bool sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, PxReal distance,
        PxSweepCallback& hitCall,
        PxHitFlags hitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE,
        const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr) const;

    int getKitId() const { return m_KitId; }
    void* userData = nullptr;

    PxScene(PxPhysics& physics, const PxSceneDesc& desc);
    ~PxScene();

    // Kit-internal.
    void RunStep();
    KitWorld* m_World = nullptr;
    std::vector<PxRigidActor*> m_Actors;
    std::vector<PxCloth*> m_Cloths;

private:
    PxPhysics* m_Physics;
    int m_KitId;
    PxSceneDesc m_Desc;
    PxTaskManager m_TaskManager;
    PxReal m_PendingStep = 0.0f;
    bool m_Simulating = false;
};

struct PxSceneQueryExt
{
    // Whether any accepted shape overlaps the geometry; the first found goes to hit.
    static bool overlapAny(const PxScene& scene, const PxGeometry& geometry, const PxTransform& pose, PxOverlapHit& hit,
        const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr);
    // The closest blocking sweep hit.
    static bool sweepSingle(const PxScene& scene, const PxGeometry& geometry, const PxTransform& pose,
        const PxVec3& unitDir, PxReal distance, PxHitFlags hitFlags, PxSweepHit& hit,
        const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr);
};
} // namespace physx
