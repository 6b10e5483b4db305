// 1,000 boxes dropped on a ground and stepped 300 times, by when they rest asleep:
// PhysicsManager::FixedUpdate (the kit's world, pose write-back, reports) beside a plain Bullet
// world of its own stepping the same boxes with the settings Bullet holds for the kit's bodies
// (masses, inertia, sleeping thresholds, damping, solver, the kit's combined friction), bound 1.15.
// Each side prints how many of its boxes sleep and their mean height at the end, which must agree.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxMaterial.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include "Benchmarks/AllClassesSetup.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/PhysicsManagersSetup.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
const int kBoxCount = 1000;
const int kSteps = 300;

// The same start for both sides: a grid 2 m apart, at four heights so they land at different steps.
btVector3 StartOf(int i)
{
    return btVector3(
        2.0f * static_cast<float>(i % 32), 1.0f + 0.25f * static_cast<float>(i % 4), 2.0f * static_cast<float>(i / 32));
}

// The Bullet world with the kit's bodies' settings, its bodies sharing the kit bodies' shapes.
struct RawWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher { &configuration };
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world { &dispatcher, &broadphase, &solver, &configuration };
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btRigidBody> ground;
};

struct BoxScene
{
    PhysicsManager* manager = nullptr;
    std::vector<Rigidbody*> bodies;
    // Made after the kit, which routes Bullet's allocations through its foundation.
    std::unique_ptr<RawWorld> raw;
};

BoxCollider& AddBox(Velto::GameObject& gameObject, const Vector3f& size)
{
    BoxCollider* box
        = static_cast<BoxCollider*>(Object::Produce(kClassIDBoxCollider, 0, kMemBaseObject, kCreateObjectDefault));
    box->SetSize(size);
    gameObject.AddComponentInternal(box);
    return *box;
}

const physx::PxMaterial& MaterialOf(const physx::PxRigidActor& actor)
{
    physx::PxShape* shape = nullptr;
    actor.getShapes(&shape, 1);
    physx::PxMaterial* material = nullptr;
    shape->getMaterials(&material, 1);
    return *material;
}

physx::PxReal CombinedFriction(const physx::PxMaterial& a, const physx::PxMaterial& b)
{
    return physx::PxCombineMaterialValues(
        a.getDynamicFriction(), a.getFrictionCombineMode(), b.getDynamicFriction(), b.getFrictionCombineMode());
}

// A body of the plain world like the kit's: Bullet multiplies the two bodies' frictions, so each
// box carries the root of the boxes' combined friction and the ground the rest of its own.
std::unique_ptr<btRigidBody> CopyBody(const btRigidBody& kit, btScalar friction)
{
    const btScalar mass = kit.getInvMass() > 0.0f ? 1.0f / kit.getInvMass() : 0.0f;
    const btVector3 inverse = kit.getInvInertiaDiagLocal();
    const btVector3 inertia
        = mass > 0.0f ? btVector3(1.0f / inverse.x(), 1.0f / inverse.y(), 1.0f / inverse.z()) : btVector3(0, 0, 0);
    btRigidBody::btRigidBodyConstructionInfo info(
        mass, nullptr, const_cast<btCollisionShape*>(kit.getCollisionShape()), inertia);
    info.m_startWorldTransform = kit.getWorldTransform();
    info.m_friction = friction;
    info.m_restitution = 0.0f;
    info.m_linearDamping = kit.getLinearDamping();
    info.m_angularDamping = kit.getAngularDamping();
    info.m_linearSleepingThreshold = kit.getLinearSleepingThreshold();
    info.m_angularSleepingThreshold = kit.getAngularSleepingThreshold();
    std::unique_ptr<btRigidBody> body(new btRigidBody(info));
    body->setCcdMotionThreshold(kit.getCcdMotionThreshold());
    body->setCcdSweptSphereRadius(kit.getCcdSweptSphereRadius());
    return body;
}

BoxScene& Scene()
{
    static BoxScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    s_Scene = new BoxScene();
    StartAllClassesForBenchmarks();
    s_Scene->manager = MakePhysicsManagersForBenchmarks();

    // The ground's top is at y = 0.
    BoxCollider& ground = AddBox(MakeActiveGameObject(Vector3f(31.0f, -0.5f, 31.0f)), Vector3f(200.0f, 1.0f, 200.0f));
    for (int i = 0; i < kBoxCount; ++i)
    {
        const btVector3 start = StartOf(i);
        Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(start.x(), start.y(), start.z()));
        AddBox(gameObject, Vector3f(1.0f, 1.0f, 1.0f));
        Rigidbody* body
            = static_cast<Rigidbody*>(Object::Produce(kClassIDRigidbody, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(body);
        s_Scene->bodies.push_back(body);
    }

    physx::KitWorld& kit = *GetDynamicsScene()->m_World;
    s_Scene->raw.reset(new RawWorld());
    RawWorld& raw = *s_Scene->raw;
    raw.world.setGravity(kit.GetBulletWorld().getGravity());
    raw.world.getSolverInfo() = kit.GetBulletWorld().getSolverInfo();
    const physx::PxRigidActor& groundActor = *ground.GetShape()->getActor();
    const physx::PxMaterial& boxMaterial = MaterialOf(*s_Scene->bodies[0]->GetActor());
    const btScalar boxFriction = std::sqrt(CombinedFriction(boxMaterial, boxMaterial));
    const btScalar groundFriction = CombinedFriction(boxMaterial, MaterialOf(groundActor)) / boxFriction;
    raw.ground = CopyBody(*kit.BodyOf(groundActor), groundFriction);
    raw.world.addRigidBody(raw.ground.get());
    for (Rigidbody* body : s_Scene->bodies)
    {
        raw.bodies.push_back(CopyBody(*kit.BodyOf(*body->GetActor()), boxFriction));
        raw.world.addRigidBody(raw.bodies.back().get());
    }
    return *s_Scene;
}

void DropKitBoxes(BoxScene& scene)
{
    for (size_t i = 0; i < scene.bodies.size(); ++i)
    {
        const btVector3 start = StartOf(static_cast<int>(i));
        scene.bodies[i]->SetPosition(Vector3f(start.x(), start.y(), start.z()));
        scene.bodies[i]->SetRotation(Quaternionf::identity());
        scene.bodies[i]->SetVelocity(Vector3f::zero);
        scene.bodies[i]->SetAngularVelocity(Vector3f::zero);
        scene.bodies[i]->WakeUp();
    }
}

void DropRawBoxes(RawWorld& raw)
{
    for (size_t i = 0; i < raw.bodies.size(); ++i)
    {
        btRigidBody& body = *raw.bodies[i];
        const btTransform start(btQuaternion::getIdentity(), StartOf(static_cast<int>(i)));
        body.setWorldTransform(start);
        body.setInterpolationWorldTransform(start);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
        body.activate(true);
        raw.world.updateSingleAabb(&body);
    }
}

// How many bodies sleep at the end and their mean height, as the run's counters.
void CountEnd(benchmark::State& state, const std::vector<const btRigidBody*>& bodies)
{
    double asleep = 0.0;
    double height = 0.0;
    for (const btRigidBody* body : bodies)
    {
        asleep += body->getActivationState() == ISLAND_SLEEPING ? 1.0 : 0.0;
        height += body->getWorldTransform().getOrigin().y();
    }
    state.counters["asleep"] = asleep;
    state.counters["height"] = height / static_cast<double>(bodies.size());
}

void BM_Boxes_FixedUpdate(benchmark::State& state)
{
    BoxScene& scene = Scene();
    for (auto _ : state)
    {
        state.PauseTiming();
        DropKitBoxes(scene);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            scene.manager->FixedUpdate();
    }
    std::vector<const btRigidBody*> bodies;
    for (Rigidbody* body : scene.bodies)
        bodies.push_back(GetDynamicsScene()->m_World->BodyOf(*body->GetActor()));
    CountEnd(state, bodies);
}

void BM_Boxes_RawBullet(benchmark::State& state)
{
    BoxScene& scene = Scene();
    const float step = GetTimeManager().GetFixedDeltaTime();
    for (auto _ : state)
    {
        state.PauseTiming();
        DropRawBoxes(*scene.raw);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            scene.raw->world.stepSimulation(step, 0);
    }
    std::vector<const btRigidBody*> bodies;
    for (const std::unique_ptr<btRigidBody>& body : scene.raw->bodies)
        bodies.push_back(body.get());
    CountEnd(state, bodies);
}

BENCHMARK(BM_Boxes_FixedUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boxes_RawBullet)->Unit(benchmark::kMillisecond);

void PrintBoxRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Boxes_FixedUpdate", "BM_Boxes_RawBullet", ratio))
        printf("  %-15s %s  (bound 1.15)\n", "boxes", ratio.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintBoxRatios);
}
