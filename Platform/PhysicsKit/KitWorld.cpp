#include "Platform/PhysicsKit/KitWorld.h"

#include "Platform/PhysicsKit/KitBodyShape.h"
#include "Platform/PhysicsKit/KitContactSolver.h"
#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitMeshQuery.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace physx
{
// The Bullet side of one actor: its body and the shape of its simulated shapes, whose frame is
// the actor's centre-of-mass pose.
class KitActorBackend
{
public:
    btRigidBody* body = nullptr;
    KitBodyShape shape;
    bool inWorld = false;
    // One of the actor's simulated shapes is a trigger.
    bool hasTrigger = false;
    // The actor changed since its body was built: the body (if any) is the old one, and a new
    // one is built before anything reads it.
    bool stale = false;
    // Where the actor stands in its scene's list, and so its body in the world's.
    size_t sceneIndex = 0;
    // The body's transform as its actor came to rest, where a step that overflows its motion stops it.
    btTransform restTransform;
};

// Bullet's default pools hold 4,096 contact manifolds and 4,096 collision algorithms, every block of
// them written as the pool is made: about 4.4 MB touched at start-up by every scene, most of which
// never holds a contact. A full pool falls back to plain allocation, so smaller ones change nothing
// but where a large scene's extra contacts live.
namespace
{
const int kContactPoolSize = 1024;

btDefaultCollisionConstructionInfo CollisionPoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    return info;
}
} // namespace

struct KitWorldParts
{
    btDefaultCollisionConfiguration configuration { CollisionPoolSizes() };
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    KitContactSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    // What joints to the world hold on to: a body of no mass at the origin, never in the world.
    btEmptyShape fixedShape;
    std::unique_ptr<btRigidBody> fixedBody;
};

namespace
{
btVector3 KitToBullet(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

PxVec3 KitFromBullet(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}

btTransform KitToBullet(const PxTransform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), KitToBullet(t.p));
}

PxTransform KitFromBullet(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return PxTransform(KitFromBullet(t.getOrigin()), PxQuat(q.x(), q.y(), q.z(), q.w()));
}

PxRigidActor* KitActorOf(const btCollisionObject* object)
{
    return object != nullptr ? static_cast<PxRigidActor*>(object->getUserPointer()) : nullptr;
}

// Two bodies that never move under the solver (static or kinematic) only meet through a trigger:
// their pairs of two solid shapes are the kit's to drop before any filtering, as it never
// simulates such a contact.
bool KitBodiesFixedOrKinematic(const btCollisionObject* body0, const btCollisionObject* body1)
{
    return body0->isStaticOrKinematicObject() && body1->isStaticOrKinematicObject();
}

bool KitIsTrigger(const PxShape& shape)
{
    return (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0;
}

PxFilterObjectAttributes KitAttributesOf(const PxRigidActor& actor, const PxShape& shape)
{
    PxFilterObjectAttributes attributes = PxFilterObjectFlag::eRIGID_STATIC;
    if (actor.getConcreteType() == PxConcreteType::eRIGID_DYNAMIC)
    {
        attributes = PxFilterObjectFlag::eRIGID_DYNAMIC;
        if (static_cast<const PxRigidDynamic&>(actor).isKinematic())
            attributes |= PxFilterObjectFlag::eKINEMATIC;
    }
    if (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE)
        attributes |= PxFilterObjectFlag::eTRIGGER;
    return attributes;
}

// Asks the scene's filter shader about pairs the world has not seen, and keeps what it said.
class KitDispatcher : public btCollisionDispatcher
{
public:
    KitDispatcher(btCollisionConfiguration* configuration, KitWorld& world)
        : btCollisionDispatcher(configuration)
        , m_World(world)
    {
    }
    // Bullet's own answer comes first: it reads only what Bullet has just read of the bodies, and
    // it turns away every pair of two sleeping bodies without reading their actors.
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override
    {
        if (!btCollisionDispatcher::needsCollision(body0, body1))
            return false;
        PxRigidActor* a = KitActorOf(body0);
        PxRigidActor* b = KitActorOf(body1);
        if (a == nullptr || b == nullptr)
            return false;
        const bool fixedPair = KitBodiesFixedOrKinematic(body0, body1);
        if (fixedPair && !a->m_Backend->hasTrigger && !b->m_Backend->hasTrigger)
            return false;
        return m_World.ActorsCollide(*a, *b, body0->getUserIndex(), body1->getUserIndex(), fixedPair);
    }
    bool needsResponse(const btCollisionObject* body0, const btCollisionObject* body1) override
    {
        if (!btCollisionDispatcher::needsResponse(body0, body1))
            return false;
        PxRigidActor* a = KitActorOf(body0);
        PxRigidActor* b = KitActorOf(body1);
        if (a == nullptr || b == nullptr)
            return false;
        return m_World.ActorsRespond(*a, *b, body0->getUserIndex(), body1->getUserIndex());
    }

private:
    KitWorld& m_World;
};

// Tells the kit world when the solver is about to run, after the step's gravity and forces moved
// the bodies' velocities and its contacts were found.
class KitDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    KitDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
        btCollisionConfiguration* configuration, KitWorld& world)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
        , m_World(world)
    {
    }
    void solveConstraints(btContactSolverInfo& solverInfo) override
    {
        m_World.NoteApproachVelocities();
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }

private:
    KitWorld& m_World;
};

// A static actor's linear velocity counts as zero.
PxVec3 KitLinearVelocityOf(const btCollisionObject* object)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    PxRigidActor* actor = KitActorOf(object);
    if (body == nullptr || actor == nullptr || actor->getConcreteType() != PxConcreteType::eRIGID_DYNAMIC)
        return PxVec3(0.0f, 0.0f, 0.0f);
    return KitFromBullet(body->getLinearVelocity());
}

// Marks the kit's bodies: Bullet's material callbacks are process-wide, and other Bullet worlds'
// bodies carry user pointers that are no kit actors.
const int kKitBodyTag = 0x4b697442;

// The material of the kit shape a contact's part index names, or null on a body of no kit actor.
const PxMaterial* KitMaterialAt(const btCollisionObject* object, int index)
{
    if (object == nullptr || object->getUserIndex2() != kKitBodyTag)
        return nullptr;
    // A lone root's contacts all name its one shape, which the Bullet shape names: found without
    // reading the actor or walking its shapes.
    const btCollisionShape* root = object->getCollisionShape();
    PxShape* shape
        = !root->isCompound() ? static_cast<PxShape*>(root->getUserPointer()) : KitShapeOfPart(object, index);
    PxMaterial* material = nullptr;
    if (shape != nullptr)
        shape->getMaterials(&material, 1);
    return material;
}

btScalar KitCombinedFriction(const PxMaterial& m0, const PxMaterial& m1)
{
    if (((m0.getFlags() | m1.getFlags()) & static_cast<PxU32>(PxMaterialFlag::eDISABLE_FRICTION)) != 0)
        return 0.0f;
    return PxCombineMaterialValues(
        m0.getDynamicFriction(), m0.getFrictionCombineMode(), m1.getDynamicFriction(), m1.getFrictionCombineMode());
}

btScalar KitCombinedRestitution(const PxMaterial& m0, const PxMaterial& m1)
{
    return PxCombineMaterialValues(
        m0.getRestitution(), m0.getRestitutionCombineMode(), m1.getRestitution(), m1.getRestitutionCombineMode());
}

// Bullet asks these for every new contact point of every pair, in place of its products of the
// bodies' values. They see the bodies only, so they read the material of a body's first shape:
// right for a one-shape root; a compound root's contacts are corrected by KitContactAdded.
btScalar KitCombineFriction(const btCollisionObject* body0, const btCollisionObject* body1)
{
    const PxMaterial* m0 = KitMaterialAt(body0, 0);
    const PxMaterial* m1 = KitMaterialAt(body1, 0);
    return m0 != nullptr && m1 != nullptr ? KitCombinedFriction(*m0, *m1)
                                          : btManifoldResult::calculateCombinedFriction(body0, body1);
}

btScalar KitCombineRestitution(const btCollisionObject* body0, const btCollisionObject* body1)
{
    const PxMaterial* m0 = KitMaterialAt(body0, 0);
    const PxMaterial* m1 = KitMaterialAt(body1, 0);
    return m0 != nullptr && m1 != nullptr ? KitCombinedRestitution(*m0, *m1)
                                          : btManifoldResult::calculateCombinedRestitution(body0, body1);
}

// Runs only for bodies with a compound root, whose contacts name the child they touch: that
// child's material combines, not the first shape's.
bool KitContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int index0,
    const btCollisionObjectWrapper* wrapper1, int, int index1)
{
    const PxMaterial* m0 = KitMaterialAt(wrapper0->getCollisionObject(), index0);
    const PxMaterial* m1 = KitMaterialAt(wrapper1->getCollisionObject(), index1);
    if (m0 == nullptr || m1 == nullptr)
        return false;
    point.m_combinedFriction = KitCombinedFriction(*m0, *m1);
    point.m_combinedRestitution = KitCombinedRestitution(*m0, *m1);
    return true;
}
} // namespace

btCollisionShape* KitMakeBulletShape(const PxGeometryHolder& geometry)
{
    btTransform offset;
    return KitMakeBulletShape(geometry, offset);
}

bool KitWorld::PairState::ReportsTouches() const
{
    const PxPairFlags touchEvents
        = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS | PxPairFlag::eNOTIFY_TOUCH_LOST;
    return !suppressed && (flags & touchEvents) != 0;
}

size_t KitWorld::PairKeyHash::operator()(const PairKey& key) const noexcept
{
    const unsigned long long both
        = (static_cast<unsigned long long>(static_cast<unsigned>(key.id0)) << 32) | static_cast<unsigned>(key.id1);
    const unsigned long long mixed = both * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed ^ (mixed >> 29));
}

namespace
{
KitWorld::PairKey KitPairKeyOf(int idA, int idB)
{
    return idA < idB ? KitWorld::PairKey { idA, idB } : KitWorld::PairKey { idB, idA };
}
} // namespace

KitWorld::KitWorld(PxScene& scene)
    : m_Scene(&scene)
    , m_Parts(new KitWorldParts())
{
    m_Parts->dispatcher.reset(new KitDispatcher(&m_Parts->configuration, *this));
    m_Parts->world.reset(new KitDynamicsWorld(
        m_Parts->dispatcher.get(), &m_Parts->broadphase, &m_Parts->solver, &m_Parts->configuration, *this));
    // Bullet's broad phase checks a tenth of its pairs' bounds a step, so a pair whose shapes
    // parted lingered, still touching, for as many steps as there were pairs before it: a trigger
    // among many reported its exit up to one step per pair late. Every pair is checked each step.
    m_Parts->broadphase.m_cupdates = 100;
    SetGravity(scene.getGravity());
    // Continuous detection needs the scene's switch as well as the body's.
    m_Parts->world->getDispatchInfo().m_useContinuous = (scene.getFlags() & PxSceneFlag::eENABLE_CCD) != 0;
    gContactAddedCallback = &KitContactAdded;
    gCalculateCombinedFrictionCallback = &KitCombineFriction;
    gCalculateCombinedRestitutionCallback = &KitCombineRestitution;
}

KitWorld::~KitWorld()
{
    // From the back, as the scene's list stays as it is: none moves up.
    for (auto it = m_Scene->m_Actors.rbegin(); it != m_Scene->m_Actors.rend(); ++it)
        RemoveActor(**it);
    m_Parts->world.reset();
    m_Parts->dispatcher.reset();
}

btDiscreteDynamicsWorld& KitWorld::GetBulletWorld()
{
    // Whoever reads Bullet's world directly finds every body as its actor now is.
    BuildStaleActors();
    return *m_Parts->world;
}

btRigidBody& KitWorld::FixedBody()
{
    if (!m_Parts->fixedBody)
        m_Parts->fixedBody.reset(
            new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &m_Parts->fixedShape)));
    return *m_Parts->fixedBody;
}

btRigidBody* KitWorld::BodyOf(const PxRigidActor& actor)
{
    KitActorBackend* backend = BuiltBackendOf(const_cast<PxRigidActor&>(actor));
    return backend != nullptr && backend->inWorld ? backend->body : nullptr;
}

KitActorBackend* KitWorld::BuiltBackendOf(PxRigidActor& actor)
{
    if (actor.m_Backend != nullptr && actor.m_Backend->stale)
        BuildActor(actor);
    return actor.m_Backend;
}

void KitWorld::BuildStaleActors()
{
    // Taken out first: building asks for the Bullet world, which builds what is stale.
    std::vector<PxRigidActor*> stale;
    stale.swap(m_StaleActors);
    for (PxRigidActor* actor : stale)
    {
        if (actor->m_Backend != nullptr && actor->m_Backend->stale)
            BuildActor(*actor);
    }
}

void KitWorld::SetGravity(const PxVec3& gravity)
{
    m_Parts->world->setGravity(KitToBullet(gravity));
}

void KitWorld::AddActor(PxRigidActor& actor)
{
    if (actor.m_Backend == nullptr)
        actor.m_Backend = new KitActorBackend();
    // The scene has put the actor last in its list.
    actor.m_Backend->sceneIndex = m_SceneBodies.size();
    m_SceneBodies.emplace_back();
    // A target set before the actor came here is reached in this world's next step.
    PxRigidDynamic* dynamic = actor.isRigidDynamic();
    if (dynamic != nullptr && dynamic->m_HasKinematicTarget)
        m_KinematicTargets.push_back(dynamic);
    RebuildActor(actor);
}

void KitWorld::RemoveActor(PxRigidActor& actor)
{
    KitActorBackend* backend = actor.m_Backend;
    if (backend == nullptr)
        return;
    if (backend->stale)
        KitEraseFromList(m_StaleActors, &actor);
    if (PxRigidDynamic* dynamic = actor.isRigidDynamic())
        KitEraseFromList(m_KinematicTargets, dynamic);
    DetachJointsOf(actor);
    // Only a body in the world meets others: an actor never built has no pairs to look for.
    if (backend->body != nullptr)
        ForgetPairsOf(&actor, nullptr, true);
    m_QueryOnlyActors.erase(
        std::remove(m_QueryOnlyActors.begin(), m_QueryOnlyActors.end(), &actor), m_QueryOnlyActors.end());
    if (backend->inWorld)
        m_Parts->world->removeRigidBody(backend->body);
    delete backend->body;
    KitReleaseBodyShape(backend->shape);
    // The scene takes the actor out of its list after this: the actors behind it move up by one.
    const size_t index = backend->sceneIndex;
    m_SceneBodies.erase(m_SceneBodies.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t later = index; later < m_SceneBodies.size(); ++later)
        m_Scene->m_Actors[later + 1]->m_Backend->sceneIndex = later;
    delete backend;
    actor.m_Backend = nullptr;
    actor.m_StepState = KitStepState::kChanged;
}

void KitWorld::RebuildActor(PxRigidActor& actor)
{
    // An actor is changed many times while its components set it up (shapes, flags, mass, pose):
    // its body is built once, with all of it, when a step, a query or a caller next needs it.
    KitActorBackend* backend = actor.m_Backend;
    if (backend == nullptr)
        return;
    actor.m_StepState = KitStepState::kChanged;
    // Bodies enter the world in the order their actors last changed, as when each change rebuilt
    // at once: the order of Bullet's pairs, and so of its solver, stays the same.
    if (backend->stale && !m_StaleActors.empty() && m_StaleActors.back() == &actor)
        return;
    if (backend->stale)
        KitEraseFromList(m_StaleActors, &actor);
    backend->stale = true;
    m_StaleActors.push_back(&actor);
}

void KitWorld::BuildActor(PxRigidActor& actor)
{
    KitActorBackend* backend = actor.m_Backend;
    backend->stale = false;
    actor.m_StepState = KitStepState::kChanged;
    PxRigidDynamic* dynamic = actor.isRigidDynamic();
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (backend->body != nullptr)
    {
        DetachJointsOf(actor);
        linear = backend->body->getLinearVelocity();
        angular = backend->body->getAngularVelocity();
        if (backend->inWorld)
            m_Parts->world->removeRigidBody(backend->body);
        delete backend->body;
        backend->body = nullptr;
        m_SceneBodies[backend->sceneIndex] = SceneBody();
        KitReleaseBodyShape(backend->shape);
    }
    const PxTransform centre = dynamic != nullptr ? dynamic->getCMassLocalPose() : PxTransform();
    KitBuildBodyShape(actor, centre, backend->shape);
    bool queryOnly = false;
    backend->hasTrigger = false;
    for (PxShape* shape : actor.m_Shapes)
    {
        const PxShapeFlags flags = shape->getFlags();
        backend->hasTrigger |= shape->m_ChildIndex >= 0 && (flags & PxShapeFlag::eTRIGGER_SHAPE) != 0;
        queryOnly |= (flags & (PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE)) == 0
            && (flags & PxShapeFlag::eSCENE_QUERY_SHAPE) != 0;
    }
    std::vector<PxRigidActor*>::iterator listed = std::find(m_QueryOnlyActors.begin(), m_QueryOnlyActors.end(), &actor);
    if (queryOnly && listed == m_QueryOnlyActors.end())
        m_QueryOnlyActors.push_back(&actor);
    else if (!queryOnly && listed != m_QueryOnlyActors.end())
        m_QueryOnlyActors.erase(listed);

    const bool kinematic = dynamic != nullptr && dynamic->isKinematic();
    const btScalar mass = dynamic != nullptr && !kinematic ? dynamic->getMass() : 0.0f;
    const btVector3 inertia
        = dynamic != nullptr && !kinematic ? KitToBullet(dynamic->getMassSpaceInertiaTensor()) : btVector3(0, 0, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, backend->shape.root, inertia);
    info.m_startWorldTransform = KitToBullet(actor.getGlobalPose() * centre);
    backend->body = new btRigidBody(info);
    backend->body->setUserPointer(&actor);
    backend->body->setUserIndex2(kKitBodyTag);
    const bool centreAtOrigin = centre.p.x == 0.0f && centre.p.y == 0.0f && centre.p.z == 0.0f && centre.q.x == 0.0f
        && centre.q.y == 0.0f && centre.q.z == 0.0f && centre.q.w == 1.0f;
    SceneBody& entry = m_SceneBodies[backend->sceneIndex];
    entry.body = backend->body;
    entry.dynamic = dynamic != nullptr;
    entry.centreAtOrigin = centreAtOrigin;
    entry.atRest = false;
    backend->body->setUserIndex(-1);
    if (backend->shape.children.size() == 1)
    {
        for (const PxShape* shape : actor.m_Shapes)
        {
            if (shape->m_ChildIndex == 0)
                backend->body->setUserIndex(shape->getKitId());
        }
    }
    // Only a compound root's contacts need the per-point callback to find the child's material.
    if (backend->shape.root->isCompound())
        backend->body->setCollisionFlags(
            backend->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (kinematic)
    {
        backend->body->setCollisionFlags(backend->body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        backend->body->setActivationState(DISABLE_DEACTIVATION);
    }
    // Bullet's own groups would keep kinematic bodies from meeting static and kinematic ones in its
    // broad phase, and so from ever reaching a trigger of those kinds: a kinematic body meets every
    // body, and only two static ones never meet.
    const int group = dynamic == nullptr ? btBroadphaseProxy::StaticFilter
        : kinematic                      ? btBroadphaseProxy::KinematicFilter
                                         : btBroadphaseProxy::DefaultFilter;
    const int mask = dynamic == nullptr ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                                        : btBroadphaseProxy::AllFilter;
    m_Parts->world->addRigidBody(backend->body, group, mask);
    backend->inWorld = true;
    if (dynamic != nullptr)
    {
        backend->body->setLinearVelocity(linear);
        backend->body->setAngularVelocity(angular);
        PushSettings(*dynamic);
        PushVelocities(*dynamic);
    }
}

void KitWorld::PushPose(PxRigidActor& actor)
{
    // The actor's pose is the caller's now, even where the body stays as it lies.
    ForgetStepState(actor);
    // A body still to be built takes the actor's pose then.
    if (actor.m_Backend == nullptr || actor.m_Backend->body == nullptr || actor.m_Backend->stale)
        return;
    PxRigidDynamic* dynamic = actor.isRigidDynamic();
    const PxTransform centre = dynamic != nullptr ? dynamic->getCMassLocalPose() : PxTransform();
    const btTransform pose = KitToBullet(actor.getGlobalPose() * centre);
    // A body put where it already is (a new body given its transform's pose, a transform that did
    // not move) keeps its bounds: moving them makes the broadphase look for new pairs.
    if (actor.m_Backend->body->getWorldTransform() == pose)
        return;
    actor.m_Backend->body->setWorldTransform(pose);
    // Queries between steps find the actor where it was put.
    if (actor.m_Backend->inWorld)
        m_Parts->world->updateSingleAabb(actor.m_Backend->body);
}

void KitWorld::PushVelocities(PxRigidDynamic& actor)
{
    ForgetStepState(actor);
    if (actor.m_Backend == nullptr || actor.m_Backend->body == nullptr || actor.m_Backend->stale)
        return;
    actor.m_Backend->body->setLinearVelocity(KitToBullet(actor.m_LinearVelocity));
    actor.m_Backend->body->setAngularVelocity(KitToBullet(actor.m_AngularVelocity));
}

void KitWorld::PushSettings(PxRigidDynamic& actor)
{
    ForgetStepState(actor);
    btRigidBody* body = actor.m_Backend != nullptr && !actor.m_Backend->stale ? actor.m_Backend->body : nullptr;
    if (body == nullptr)
        return;
    body->setDamping(std::min(actor.getLinearDamping(), 1.0f), std::min(actor.getAngularDamping(), 1.0f));
    // The kit's sleep threshold is a kinetic energy per unit mass; Bullet's are speeds.
    const btScalar speed = std::sqrt(2.0f * std::max(actor.getSleepThreshold(), 0.0f));
    body->setSleepingThresholds(speed, speed);
    const bool noGravity = (actor.getActorFlags() & PxActorFlag::eDISABLE_GRAVITY) != 0;
    body->setFlags(
        noGravity ? (body->getFlags() | BT_DISABLE_WORLD_GRAVITY) : (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    body->setGravity(noGravity ? btVector3(0, 0, 0) : m_Parts->world->getGravity());
    if (!actor.isKinematic() && actor.getMass() > 0.0f)
        body->setMassProps(actor.getMass(), KitToBullet(actor.getMassSpaceInertiaTensor()));
    // A body that moves further in a step than the sphere inside it is swept with that sphere; a
    // threshold of 0 turns the sweep off.
    const btScalar radius = (actor.getRigidBodyFlags() & PxRigidBodyFlag::eENABLE_CCD) != 0
        ? KitSweptSphereRadius(*body->getCollisionShape())
        : 0.0f;
    body->setCcdMotionThreshold(radius);
    body->setCcdSweptSphereRadius(radius);
}

void KitWorld::ApplyForce(PxRigidDynamic& actor, const PxVec3& value, PxForceMode::Enum mode, bool torque, bool wake)
{
    ForgetStepState(actor);
    KitActorBackend* backend = BuiltBackendOf(actor);
    btRigidBody* body = backend != nullptr ? backend->body : nullptr;
    if (body == nullptr || actor.isKinematic())
        return;
    const btVector3 v = KitToBullet(value);
    if (wake)
        body->activate(true);
    switch (mode)
    {
    case PxForceMode::eFORCE:
        torque ? body->applyTorque(v) : body->applyCentralForce(v);
        break;
    case PxForceMode::eIMPULSE:
        torque ? body->applyTorqueImpulse(v) : body->applyCentralImpulse(v);
        break;
    case PxForceMode::eVELOCITY_CHANGE:
        if (torque)
            body->setAngularVelocity(body->getAngularVelocity() + v);
        else
            body->setLinearVelocity(body->getLinearVelocity() + v);
        break;
    case PxForceMode::eACCELERATION:
        if (torque)
            body->applyTorque(body->getInvInertiaTensorWorld().inverse() * v);
        else
            body->applyCentralForce(v * actor.getMass());
        break;
    }
}

void KitWorld::SetAwake(PxRigidDynamic& actor, bool awake)
{
    // The actor's sleep and velocities are the caller's now.
    ForgetStepState(actor);
    // A body still to be built starts awake.
    if (awake && actor.m_Backend != nullptr && actor.m_Backend->stale)
        return;
    KitActorBackend* backend = BuiltBackendOf(actor);
    btRigidBody* body = backend != nullptr ? backend->body : nullptr;
    if (body == nullptr || actor.isKinematic())
        return;
    if (awake)
        body->activate(true);
    else
    {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        body->setActivationState(ISLAND_SLEEPING);
    }
}

bool KitWorld::IsSleeping(const PxRigidDynamic& actor) const
{
    // Between steps an actor the kit left alone since the last one sleeps as the step left its body.
    if (actor.m_StepState != KitStepState::kChanged)
        return actor.m_StepState == KitStepState::kAtRest;
    // A body still to be built starts awake.
    const btRigidBody* body = actor.m_Backend != nullptr && !actor.m_Backend->stale ? actor.m_Backend->body : nullptr;
    return body != nullptr && body->getActivationState() == ISLAND_SLEEPING;
}

void KitWorld::NoteKinematicTarget(PxRigidDynamic& actor)
{
    ForgetStepState(actor);
    if (!actor.m_HasKinematicTarget)
        m_KinematicTargets.push_back(&actor);
}

void KitWorld::ForgetStepState(PxRigidActor& actor)
{
    actor.m_StepState = KitStepState::kChanged;
    if (actor.m_Backend != nullptr)
        m_SceneBodies[actor.m_Backend->sceneIndex].atRest = false;
}

void KitWorld::ResetFiltering(PxRigidActor& actor)
{
    ForgetPairsOf(&actor, nullptr, false);
}

void KitWorld::ForgetShape(PxShape& shape)
{
    const PxRigidActor* actor = shape.getActor();
    if (actor != nullptr && actor->m_Backend != nullptr && actor->m_Backend->body == nullptr)
        return;
    ForgetPairsOf(nullptr, &shape, true);
}

void KitWorld::ForgetPairsOf(const PxRigidActor* actor, const PxShape* shape, bool reportLost)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        PxShape* s0 = it->second.shape0;
        PxShape* s1 = it->second.shape1;
        const bool involved
            = shape != nullptr ? (s0 == shape || s1 == shape) : (s0->getActor() == actor || s1->getActor() == actor);
        if (!involved)
        {
            ++it;
            continue;
        }
        if (reportLost && it->second.touching && !it->second.suppressed)
        {
            const bool first = shape != nullptr ? s0 == shape : s0->getActor() == actor;
            const bool second = shape != nullptr ? s1 == shape : s1->getActor() == actor;
            const PxU16 deleted = static_cast<PxU16>(
                (first ? PxContactPairFlag::eDELETED_SHAPE_0 : 0) | (second ? PxContactPairFlag::eDELETED_SHAPE_1 : 0));
            QueueReport(*s0, *s1, it->second, PxPairFlag::eNOTIFY_TOUCH_LOST, deleted);
        }
        if (it->second.ReportsTouches())
            --m_TouchReportingPairs;
        it = m_Pairs.erase(it);
    }
}

KitWorld::PairState& KitWorld::FilterPair(PxShape& a, PxShape& b)
{
    const PairKey key = KitPairKeyOf(a.getKitId(), b.getKitId());
    auto found = m_Pairs.find(key);
    if (found != m_Pairs.end())
        return found->second;
    PairState state;
    const bool ordered = a.getKitId() < b.getKitId();
    PxShape& s0 = ordered ? a : b;
    PxShape& s1 = ordered ? b : a;
    state.shape0 = &s0;
    state.shape1 = &s1;
    const PxFilterObjectAttributes attributes0 = KitAttributesOf(*s0.getActor(), s0);
    const PxFilterObjectAttributes attributes1 = KitAttributesOf(*s1.getActor(), s1);
    PxPairFlags flags = 0;
    const PxFilterFlags filter = m_Scene->getFilterShader()(
        attributes0, s0.getSimulationFilterData(), attributes1, s1.getSimulationFilterData(), flags, nullptr, 0);
    state.suppressed = (filter & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) != 0;
    state.trigger = ((attributes0 | attributes1) & PxFilterObjectFlag::eTRIGGER) != 0;
    state.flags = flags;
    if ((flags & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0)
        state.points.resize(kPxMaxContactPairPoints);
    if (state.ReportsTouches())
        ++m_TouchReportingPairs;
    return m_Pairs.emplace(key, std::move(state)).first->second;
}

const KitWorld::PairState* KitWorld::KnownPair(int shapeA, int shapeB) const
{
    if (shapeA < 0 || shapeB < 0)
        return nullptr;
    auto found = m_Pairs.find(KitPairKeyOf(shapeA, shapeB));
    return found != m_Pairs.end() ? &found->second : nullptr;
}

bool KitWorld::ActorsCollide(PxRigidActor& a, PxRigidActor& b, int loneShapeA, int loneShapeB, bool fixedPair)
{
    if (const PairState* known = KnownPair(loneShapeA, loneShapeB))
        return !known->suppressed;
    bool collide = false;
    for (PxShape* sa : a.m_Shapes)
    {
        if (sa->m_ChildIndex < 0)
            continue;
        for (PxShape* sb : b.m_Shapes)
        {
            if (sb->m_ChildIndex < 0 || (fixedPair && !KitIsTrigger(*sa) && !KitIsTrigger(*sb)))
                continue;
            if (!FilterPair(*sa, *sb).suppressed)
                collide = true;
        }
    }
    return collide;
}

bool KitWorld::ActorsRespond(PxRigidActor& a, PxRigidActor& b, int loneShapeA, int loneShapeB)
{
    if (const PairState* known = KnownPair(loneShapeA, loneShapeB))
        return !known->suppressed && !known->trigger && (known->flags & PxPairFlag::eRESOLVE_CONTACTS) != 0;
    for (PxShape* sa : a.m_Shapes)
    {
        if (sa->m_ChildIndex < 0)
            continue;
        for (PxShape* sb : b.m_Shapes)
        {
            if (sb->m_ChildIndex < 0)
                continue;
            const PairState& state = FilterPair(*sa, *sb);
            if (!state.suppressed && !state.trigger && (state.flags & PxPairFlag::eRESOLVE_CONTACTS) != 0)
                return true;
        }
    }
    return false;
}

void KitWorld::Step(PxReal dt)
{
    BuildStaleActors();
    MoveKinematicBodies(dt);
    KeepStartTransforms();
    // Contacts slower than the scene's threshold along their normal do not bounce.
    m_Parts->world->getSolverInfo().m_restitutionVelocityThreshold = m_Scene->getBounceThresholdVelocity();
    SyncJoints(dt);
    ClearJointFeedback();
    ++m_StepCount;
    m_Parts->world->stepSimulation(dt, 0);
    CheckJointBreaks();
    WriteBackBodies();
    GatherTouches();
}

void KitWorld::MoveKinematicBodies(PxReal dt)
{
    // Kinematic bodies reach their targets in this step.
    for (PxRigidDynamic* dynamic : m_KinematicTargets)
    {
        if (dynamic->m_Backend == nullptr || !dynamic->m_HasKinematicTarget)
            continue;
        btRigidBody* body = dynamic->m_Backend->body;
        const btTransform target = KitToBullet(dynamic->m_KinematicTarget * dynamic->getCMassLocalPose());
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(body->getWorldTransform(), target, dt > 0.0f ? dt : 1.0f, linear, angular);
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
        body->setWorldTransform(target);
        body->setInterpolationWorldTransform(target);
    }
}

void KitWorld::KeepStartTransforms()
{
    // Finite settings can still overflow the motion (a huge gravity, force or velocity): such a
    // body is stopped where the step found it, so nothing infinite reaches the next step. Only the
    // kit changes its bodies between steps, and it takes the actor out of its rest as it does: a
    // body at rest is where it fell asleep, which its backend keeps.
    m_StartTransforms.resize(m_SceneBodies.size());
    for (size_t index = 0; index < m_SceneBodies.size(); ++index)
    {
        const SceneBody& entry = m_SceneBodies[index];
        if (entry.body != nullptr && !entry.atRest)
            m_StartTransforms[index] = entry.body->getWorldTransform();
    }
}

void KitWorld::WriteBackBodies()
{
    for (size_t index = 0; index < m_SceneBodies.size(); ++index)
    {
        SceneBody& entry = m_SceneBodies[index];
        if (!entry.dynamic)
            continue;
        btRigidBody* body = entry.body;
        const bool atRest = entry.atRest;
        // A body asleep through the step did not move, and its actor was written from it asleep.
        if (atRest && body->getActivationState() == ISLAND_SLEEPING)
            continue;
        PxRigidDynamic& dynamic = static_cast<PxRigidDynamic&>(*KitActorOf(body));
        PxTransform pose = KitFromBullet(body->getWorldTransform());
        if (!pose.isFinite() || !KitFromBullet(body->getLinearVelocity()).isFinite()
            || !KitFromBullet(body->getAngularVelocity()).isFinite())
        {
            const btTransform& start = atRest ? dynamic.m_Backend->restTransform : m_StartTransforms[index];
            body->setWorldTransform(start);
            body->setInterpolationWorldTransform(start);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            KitReportError(PxErrorCode::eINVALID_OPERATION,
                "PxScene::simulate: a body's motion left the finite range; it is stopped where it was", __FILE__,
                __LINE__);
            pose = KitFromBullet(body->getWorldTransform());
        }
        // Most bodies' centre of mass is their origin: their pose is the body's as it stands.
        dynamic.SetPoseFromKit(entry.centreAtOrigin ? pose : pose * dynamic.getCMassLocalPose().getInverse());
        dynamic.m_LinearVelocity = KitFromBullet(body->getLinearVelocity());
        dynamic.m_AngularVelocity = KitFromBullet(body->getAngularVelocity());
        dynamic.m_Sleeping = body->getActivationState() == ISLAND_SLEEPING;
        dynamic.m_StepState = dynamic.m_Sleeping ? KitStepState::kAtRest : KitStepState::kAwake;
        entry.atRest = dynamic.m_Sleeping;
        if (dynamic.m_Sleeping)
            dynamic.m_Backend->restTransform = body->getWorldTransform();
    }
    // Targets last one step.
    for (PxRigidDynamic* dynamic : m_KinematicTargets)
        dynamic->m_HasKinematicTarget = false;
    m_KinematicTargets.clear();
}

KitWorld::PairState* KitWorld::TouchedPair(PxShape* shapeA, PxShape* shapeB, bool& ordered)
{
    if (shapeA == nullptr || shapeB == nullptr)
        return nullptr;
    ordered = shapeA->getKitId() < shapeB->getKitId();
    auto found = m_Pairs.find(KitPairKeyOf(shapeA->getKitId(), shapeB->getKitId()));
    return found == m_Pairs.end() || !found->second.ReportsTouches() ? nullptr : &found->second;
}

void KitWorld::NoteApproachVelocities()
{
    if (m_TouchReportingPairs == 0)
        return;
    // A fast body's contact is often met a step before it touches, while a gap remains, and the
    // solver then already takes out most of its speed: the approach is the velocities of the
    // first of the steps that met the contact without a touch between.
    btDispatcher& dispatcher = *m_Parts->dispatcher;
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const bool perPoint = manifold->getBody0()->getCollisionShape()->isCompound()
            || manifold->getBody1()->getCollisionShape()->isCompound();
        const int pointCount = perPoint ? manifold->getNumContacts() : std::min(manifold->getNumContacts(), 1);
        for (int p = 0; p < pointCount; ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            bool ordered = false;
            PairState* state = TouchedPair(KitShapeOfPart(manifold->getBody0(), point.m_index0),
                KitShapeOfPart(manifold->getBody1(), point.m_index1), ordered);
            if (state == nullptr || state->trigger || state->touching)
                continue;
            const bool continuesRun = state->approachKnown && state->approachStep + 1 >= m_StepCount;
            if (!continuesRun)
            {
                const PxVec3 velocity0 = KitLinearVelocityOf(manifold->getBody0());
                const PxVec3 velocity1 = KitLinearVelocityOf(manifold->getBody1());
                state->approachVelocities[0] = ordered ? velocity0 : velocity1;
                state->approachVelocities[1] = ordered ? velocity1 : velocity0;
                state->approachKnown = true;
            }
            state->approachStep = m_StepCount;
        }
    }
}

void KitWorld::GatherTouches()
{
    // A touch no pair reports is never seen: a world of such pairs walks neither its contacts
    // nor its pairs.
    if (m_TouchReportingPairs == 0)
        return;
    // Every pair comes in with no touch and no points this step: made so, or left so by the last
    // gathering's walk below, which clears them once their events are queued.
    btDispatcher& dispatcher = *m_Parts->dispatcher;
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        // Every point of a manifold between two lone roots names the same two shapes: their pair
        // is looked up once. A compound root's points name the child each touches.
        const bool perPoint = manifold->getBody0()->getCollisionShape()->isCompound()
            || manifold->getBody1()->getCollisionShape()->isCompound();
        PairState* found = nullptr;
        bool ordered = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > 0.0f)
                continue;
            if (found == nullptr || perPoint)
            {
                found = TouchedPair(KitShapeOfPart(manifold->getBody0(), point.m_index0),
                    KitShapeOfPart(manifold->getBody1(), point.m_index1), ordered);
                if (found == nullptr && !perPoint)
                    break;
                if (found == nullptr)
                    continue;
            }
            PairState& state = *found;
            state.touchingNow = true;
            if (state.pointCount >= state.points.size())
                continue;
            // The kit's normal points from the second shape to the first.
            const PxVec3 normalOnB = KitFromBullet(point.m_normalWorldOnB);
            PxContactPairPoint& out = state.points[state.pointCount++];
            out.position = KitFromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            out.separation = point.getDistance();
            out.normal = ordered ? normalOnB : -normalOnB;
            out.impulse = out.normal * point.getAppliedImpulse();
        }
    }
    for (auto& entry : m_Pairs)
    {
        PairState& state = entry.second;
        // Most pairs touch neither now nor before: nothing changes, so they are left unwritten.
        if (!state.touchingNow && !state.touching)
            continue;
        PxPairFlags events = 0;
        if (state.touchingNow && !state.touching)
            events = PxPairFlag::eNOTIFY_TOUCH_FOUND;
        else if (state.touchingNow && state.touching && !state.trigger)
            events = PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
        else if (!state.touchingNow && state.touching)
            events = PxPairFlag::eNOTIFY_TOUCH_LOST;
        state.touching = state.touchingNow;
        if ((events & state.flags) != 0)
            QueueReport(*state.shape0, *state.shape1, state, events, 0);
        state.touchingNow = false;
        state.pointCount = 0;
    }
}

void KitWorld::QueueReport(
    PxShape& shape0, PxShape& shape1, const PairState& state, PxPairFlags events, PxU16 deletedFlags)
{
    if ((events & state.flags) == 0)
        return;
    if (state.trigger)
    {
        const bool firstIsTrigger = (shape0.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0;
        PxTriggerPair pair;
        pair.triggerShape = firstIsTrigger ? &shape0 : &shape1;
        pair.otherShape = firstIsTrigger ? &shape1 : &shape0;
        pair.status = static_cast<PxPairFlag::Enum>(events);
        const bool deleted0 = (deletedFlags & PxContactPairFlag::eDELETED_SHAPE_0) != 0;
        const bool deleted1 = (deletedFlags & PxContactPairFlag::eDELETED_SHAPE_1) != 0;
        pair.flags
            = static_cast<PxU8>(((firstIsTrigger ? deleted0 : deleted1) ? PxTriggerPairFlag::eDELETED_SHAPE_TRIGGER : 0)
                | ((firstIsTrigger ? deleted1 : deleted0) ? PxTriggerPairFlag::eDELETED_SHAPE_OTHER : 0));
        m_TriggerReports.push_back(pair);
        return;
    }
    ContactReport report;
    report.header.actors[0] = shape0.getActor();
    report.header.actors[1] = shape1.getActor();
    report.pair.shapes[0] = &shape0;
    report.pair.shapes[1] = &shape1;
    report.pair.events = events;
    report.pair.flags = deletedFlags;
    if ((events & PxPairFlag::eNOTIFY_TOUCH_FOUND) != 0 && state.approachKnown && state.approachStep == m_StepCount)
    {
        report.header.flags |= PxContactPairHeaderFlag::ePRE_SOLVER_VELOCITY;
        report.header.preSolverVelocities[0] = state.approachVelocities[0];
        report.header.preSolverVelocities[1] = state.approachVelocities[1];
    }
    if ((state.flags & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0 && events != PxPairFlag::eNOTIFY_TOUCH_LOST)
    {
        report.pair.contactCount = state.pointCount;
        std::copy(state.points.begin(), state.points.begin() + state.pointCount, report.pair.points);
        report.pair.flags |= PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
    }
    m_ContactReports.push_back(report);
}

void KitWorld::DeliverReports(PxSimulationEventCallback* callback)
{
    std::vector<ContactReport> contacts;
    contacts.swap(m_ContactReports);
    std::vector<PxTriggerPair> triggers;
    triggers.swap(m_TriggerReports);
    std::vector<PxConstraintInfo> breaks;
    breaks.swap(m_BreakReports);
    if (callback == nullptr)
        return;
    if (!breaks.empty())
        callback->onConstraintBreak(breaks.data(), static_cast<PxU32>(breaks.size()));
    for (const ContactReport& report : contacts)
        callback->onContact(report.header, &report.pair, 1);
    if (!triggers.empty())
        callback->onTrigger(triggers.data(), static_cast<PxU32>(triggers.size()));
}
namespace
{
// Collects the actors of the broad-phase entries a ray crosses or a box overlaps: Bullet hands
// both walks the same proxies through callbacks of two base classes.
template<class BroadphaseCallback>
struct KitCandidateCollector : BroadphaseCallback
{
    std::vector<PxRigidActor*>* candidates = nullptr;
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (PxRigidActor* actor = KitActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            candidates->push_back(actor);
        return true;
    }
};
} // namespace

void KitWorld::BoundsCandidates(const PxBounds3& bounds, std::vector<PxRigidActor*>& candidates)
{
    BuildStaleActors();
    KitCandidateCollector<btBroadphaseAabbCallback> collector;
    collector.candidates = &candidates;
    m_Parts->broadphase.aabbTest(KitToBullet(bounds.minimum), KitToBullet(bounds.maximum), collector);
    candidates.insert(candidates.end(), m_QueryOnlyActors.begin(), m_QueryOnlyActors.end());
}

void KitWorld::RayCandidates(
    const PxVec3& origin, const PxVec3& unitDir, PxReal distance, std::vector<PxRigidActor*>& candidates)
{
    BuildStaleActors();
    // Far enough for any scene, near enough that the broad phase's products stay finite.
    const PxReal kLongestRay = 1e18f;
    const PxReal length = std::min(distance, kLongestRay);
    const btVector3 from = KitToBullet(origin);
    const btVector3 to = KitToBullet(origin + unitDir * length);
    KitCandidateCollector<btBroadphaseRayCallback> collector;
    collector.candidates = &candidates;
    const btVector3 direction = KitToBullet(unitDir);
    for (int axis = 0; axis < 3; ++axis)
    {
        collector.m_rayDirectionInverse[axis]
            = direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
        collector.m_signs[axis] = collector.m_rayDirectionInverse[axis] < 0.0 ? 1 : 0;
    }
    collector.m_lambda_max = direction.dot(to - from);
    m_Parts->broadphase.rayTest(from, to, collector);
    candidates.insert(candidates.end(), m_QueryOnlyActors.begin(), m_QueryOnlyActors.end());
}
} // namespace physx
