#pragma once

#include "Platform/PhysicsKit/PxScene.h"

#include <memory>
#include <unordered_map>
#include <vector>

class btDiscreteDynamicsWorld;
class btCollisionShape;
class btRigidBody;
class btTransform;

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
    // The actor was given a kinematic target, which its body reaches in the next step.
    void NoteKinematicTarget(PxRigidDynamic& actor);
    void SetGravity(const PxVec3& gravity);
    void ResetFiltering(PxRigidActor& actor);
    // A shape leaves its actor: its touching pairs end with a lost report.
    void ForgetShape(PxShape& shape);

    void Step(PxReal dt);
    // Called by the Bullet world just before its solver runs: pairs about to be resolved keep
    // the velocities they approach each other with, which the solver is about to change.
    void NoteApproachVelocities();
    void DeliverReports(PxSimulationEventCallback* callback);

    // Called by Bullet's dispatcher, with the id of each body's one simulated shape (-1 for a body
    // of several or none). Of two static or kinematic bodies (a fixed pair) only the pairs with a
    // trigger are filtered.
    bool ActorsCollide(PxRigidActor& a, PxRigidActor& b, int loneShapeA, int loneShapeB, bool fixedPair);
    bool ActorsRespond(PxRigidActor& a, PxRigidActor& b, int loneShapeA, int loneShapeB);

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

    // A pair is named by its shapes' ids, the lower first: a body of one simulated shape carries
    // that shape's id, so Bullet's questions about a pair of such bodies find it without reading
    // the actors or their shapes.
    struct PairKey
    {
        int id0;
        int id1;
        bool operator==(const PairKey& o) const { return id0 == o.id0 && id1 == o.id1; }
    };
    struct PairKeyHash
    {
        size_t operator()(const PairKey& key) const noexcept;
    };
    // A pair reports touches when its flags ask for a touch event and it is not suppressed: only
    // such pairs keep their touching state, and only those asking for points keep points.
    struct PairState
    {
        // The shapes of the key's lower and higher id.
        PxShape* shape0 = nullptr;
        PxShape* shape1 = nullptr;
        PxPairFlags flags = 0;
        bool suppressed = false;
        bool trigger = false;
        bool touching = false;
        bool touchingNow = false;
        PxU16 pointCount = 0;
        // The shapes' actors' linear velocities before the solver first met the pair's contact,
        // in the run of steps up to approachStep whose solvers met it while it was not touching.
        PxVec3 approachVelocities[2];
        PxU32 approachStep = 0;
        bool approachKnown = false;
        // kPxMaxContactPairPoints of them for a pair that reports contact points, else none.
        std::vector<PxContactPairPoint> points;

        bool ReportsTouches() const;
    };

private:
    // Makes the actor's body from its shapes, flags, mass and pose, in place of the one it had.
    void BuildActor(PxRigidActor& actor);
    // The actor's backend with its body built, or null.
    KitActorBackend* BuiltBackendOf(PxRigidActor& actor);
    void BuildStaleActors();
    // The actor's simulated state (pose, velocities, sleep, target) or its body is about to change:
    // neither is as the last step left it.
    void ForgetStepState(PxRigidActor& actor);

    // The parts of a step around Bullet's.
    void MoveKinematicBodies(PxReal dt);
    void KeepStartTransforms();
    // The moved bodies' poses, velocities and sleep into their actors.
    void WriteBackBodies();

    // Joints (KitJointWorld.cpp): constraints are made before a step for joints whose actors are
    // here, dropped before a body they hold is rebuilt, and tested against break values after.
    void SyncJoints(PxReal dt);
    void DetachJointsOf(const PxRigidActor& actor);
    void ClearJointFeedback();
    void CheckJointBreaks();
    btRigidBody* JointBodyOf(PxRigidActor* actor);

    PairState& FilterPair(PxShape& a, PxShape& b);
    // The pair of two lone shapes' ids if the world has met it, else null.
    const PairState* KnownPair(int shapeA, int shapeB) const;
    void ForgetPairsOf(const PxRigidActor* actor, const PxShape* shape, bool reportLost);
    void GatherTouches();
    // The reported pair of the two shapes a contact point names (and whether they are in the
    // pair's order), or null when either is unknown or the pair reports no touches.
    PairState* TouchedPair(PxShape* shapeA, PxShape* shapeB, bool& ordered);
    void QueueReport(PxShape& shape0, PxShape& shape1, const PairState& state, PxPairFlags events, PxU16 deletedFlags);

    PxScene* m_Scene;
    std::unique_ptr<KitWorldParts> m_Parts;
    std::unordered_map<PairKey, PairState, PairKeyHash> m_Pairs;
    // How many of the pairs report touches: with none, a step gathers no touches at all.
    size_t m_TouchReportingPairs = 0;
    std::vector<PxTriggerPair> m_TriggerReports;
    std::vector<PxRigidActor*> m_QueryOnlyActors;
    // Actors changed since their bodies were built, in the order they changed.
    std::vector<PxRigidActor*> m_StaleActors;
    // The scene's actors' bodies in the scene's order (null for one not built yet), with what the
    // step needs of their actors: the step walks these, reading the actors of only the bodies
    // that moved.
    struct SceneBody
    {
        btRigidBody* body = nullptr;
        bool dynamic = false;
        // The actor's centre of mass is the body's frame.
        bool centreAtOrigin = false;
        // The actor is at rest (KitStepState::kAtRest, which it keeps too).
        bool atRest = false;
    };
    std::vector<SceneBody> m_SceneBodies;
    // Actors given a kinematic target since the last step, each once.
    std::vector<PxRigidDynamic*> m_KinematicTargets;
    // The bodies' transforms as a step found them, by the scene's actor order (not kept for
    // bodies at rest).
    std::vector<btTransform> m_StartTransforms;
    struct ContactReport
    {
        PxContactPairHeader header;
        PxContactPair pair;
    };
    std::vector<ContactReport> m_ContactReports;
    std::vector<PxConstraintInfo> m_BreakReports;
    PxReal m_LastJointStep = 0.0f;
    // Counts the steps, for telling an approach of this step and the last from an older one.
    PxU32 m_StepCount = 0;
};

// The Bullet side of one actor.
class KitActorBackend;
} // namespace physx
