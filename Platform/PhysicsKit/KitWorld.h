#pragma once

#include "Platform/PhysicsKit/PxScene.h"

#include <memory>
#include <unordered_map>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionShape;
class btRigidBody;

// The Bullet world behind one scene in the simulating mode: it mirrors the scene's actors into
// rigid bodies, runs the scene's filter shader once per new shape pair, keeps the pair's flags,
// and after each step turns the touching pairs into the kit's contact and trigger reports.
namespace physx
{
struct KitWorldParts;
class PxJoint;

// Takes the joint's constraint out of the world it is in and frees it.
void KitReleaseJointBackend(PxJoint& joint);

// The Bullet shape of a geometry whose frame is Bullet's (all but height fields); the caller owns it.
btCollisionShape* KitMakeBulletShape(const PxGeometryHolder& geometry);

class KitWorld
{
public:
    explicit KitWorld(PxScene& scene);
    ~KitWorld();

    void AddActor(PxRigidActor& actor);
    void RemoveActor(PxRigidActor& actor);
    // The actor's shapes, flags or mass properties changed: its body is built again before the
    // next step, query or read of it.
    void RebuildActor(PxRigidActor& actor);
    void PushPose(PxRigidActor& actor);
    void PushVelocities(PxRigidDynamic& actor);
    void PushSettings(PxRigidDynamic& actor);
    void ApplyForce(PxRigidDynamic& actor, const PxVec3& value, PxForceMode::Enum mode, bool torque, bool wake);
    void SetAwake(PxRigidDynamic& actor, bool awake);
    bool IsSleeping(const PxRigidDynamic& actor) const;
    void SetGravity(const PxVec3& gravity);
    void ResetFiltering(PxRigidActor& actor);
    // A shape leaves its actor: its touching pairs end with a lost report.
    void ForgetShape(PxShape& shape);

    void Step(PxReal dt);
    void DeliverReports(PxSimulationEventCallback* callback);

    // Called by Bullet's dispatcher.
    bool ActorsCollide(PxRigidActor& a, PxRigidActor& b);
    bool ActorsRespond(PxRigidActor& a, PxRigidActor& b);

    btDiscreteDynamicsWorld& GetBulletWorld();
    // The Bullet body of an actor in this world, or null.
    btRigidBody* BodyOf(const PxRigidActor& actor);
    // The world's own body for joints tied to the world.
    btRigidBody& FixedBody();

    // The actors whose bounds the ray of that length crosses in the broad phase, and those with
    // query shapes the simulation leaves out (their bounds are not in the broad phase).
    // The actors whose broad-phase bounds overlap the box, and those with query-only shapes.
    void BoundsCandidates(const PxBounds3& bounds, std::vector<PxRigidActor*>& candidates);
    void RayCandidates(
        const PxVec3& origin, const PxVec3& unitDir, PxReal distance, std::vector<PxRigidActor*>& candidates);

    struct PairKey
    {
        PxShape* shape0;
        PxShape* shape1;
        bool operator==(const PairKey& o) const { return shape0 == o.shape0 && shape1 == o.shape1; }
    };
    struct PairKeyHash
    {
        size_t operator()(const PairKey& key) const;
    };
    struct PairState
    {
        PxPairFlags flags = 0;
        bool suppressed = false;
        bool trigger = false;
        bool touching = false;
        bool touchingNow = false;
        PxU16 pointCount = 0;
        PxContactPairPoint points[kPxMaxContactPairPoints];
    };

private:
    // Makes the actor's body from its shapes, flags, mass and pose, in place of the one it had.
    void BuildActor(PxRigidActor& actor);
    // The actor's backend with its body built, or null.
    KitActorBackend* BuiltBackendOf(PxRigidActor& actor);
    void BuildStaleActors();

    // Joints (KitJointWorld.cpp): constraints are made before a step for joints whose actors are
    // here, dropped before a body they hold is rebuilt, and tested against break values after.
    void SyncJoints(PxReal dt);
    void DetachJointsOf(const PxRigidActor& actor);
    void ClearJointFeedback();
    void CheckJointBreaks();
    btRigidBody* JointBodyOf(PxRigidActor* actor);

    PairState& FilterPair(PxShape& a, PxShape& b);
    void ForgetPairsOf(const PxRigidActor* actor, const PxShape* shape, bool reportLost);
    void GatherTouches();
    // The reported pair of the two shapes a contact point names (and whether they are in the
    // pair's order), or null when either is unknown or the pair is suppressed.
    PairState* TouchedPair(PxShape* shapeA, PxShape* shapeB, bool& ordered);
    void QueueReport(PxShape& shape0, PxShape& shape1, const PairState& state, PxPairFlags events, PxU16 deletedFlags);

    PxScene* m_Scene;
    std::unique_ptr<KitWorldParts> m_Parts;
    std::unordered_map<PairKey, PairState, PairKeyHash> m_Pairs;
    std::vector<PxTriggerPair> m_TriggerReports;
    std::vector<PxRigidActor*> m_QueryOnlyActors;
    // Actors changed since their bodies were built, in the order they changed.
    std::vector<PxRigidActor*> m_StaleActors;
    struct ContactReport
    {
        PxContactPairHeader header;
        PxContactPair pair;
    };
    std::vector<ContactReport> m_ContactReports;
    std::vector<PxConstraintInfo> m_BreakReports;
    PxReal m_LastJointStep = 0.0f;
};

// The Bullet side of one actor.
class KitActorBackend;
} // namespace physx
