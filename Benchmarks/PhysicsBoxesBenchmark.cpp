// 1,000 boxes dropped on a ground and stepped 300 times, by when they rest asleep:
// PhysicsManager::FixedUpdate (the kit's world, pose write-back, reports) beside a plain Bullet
// world of its own stepping the same boxes with the settings Bullet holds for the kit's bodies
// (masses, inertia, sleeping thresholds, damping, solver, the kit's combined friction), bound 1.15.
// Each side prints how many of its boxes sleep and their mean height at the end, which must agree.
// Making: 1,000 cubes made as a game makes them (CreatePrimitive, then AddComponent of a Rigidbody)
// and one physics step, beside a plain Bullet world making and adding 1,000 box bodies and taking
// one step, the falling boxes asleep on both sides: the engine side carries the game objects,
// meshes and renderers too, so the ratio shows what a body costs the engine beyond Bullet's own
// work; both sides print the bodies they stepped. Bound 6: about two thirds of the engine's time
// is the primitive (the game object, its transform, mesh filter, renderer and box collider, which
// stands as a static actor until the body comes), one third the body, which remakes the collider's
// shape on itself; Bullet's own making and step are a small part of either. The ratio was 3.4 to
// 4.4 on a loaded machine.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxMaterial.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/PrimitiveCreation.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Shader.h"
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

// An object of the class standing at the id the built-in table gives the resource name.
template<class T>
void MakeBuiltinResource(int classID, const char* name)
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    object->SetInstanceID(GetBuiltinResourceManager().GetResourceInstanceID(classID, name));
    Object::CalculateCachedClassID(object);
    Object::RegisterInstanceID(object);
}

// The built-in cube mesh the primitives share, and the shader their default material falls back on.
void MakeBuiltinCube()
{
    static bool s_Made = false;
    if (s_Made)
        return;
    s_Made = true;
    if (GetPersistentManagerPtr() == nullptr)
        InitPathNamePersistentManager(2);
    GetBuiltinResourceManager().InitializeResources();
    MakeBuiltinResource<Mesh>(kClassIDMesh, "Cube.fbx");
    MakeBuiltinResource<Shader>(kClassIDShader, "Internal-ErrorShader.shader");
}

// The falling boxes out of the making's steps on both sides.
void SleepKitBoxes(BoxScene& scene)
{
    for (Rigidbody* body : scene.bodies)
        body->Sleep();
}

void SleepRawBoxes(RawWorld& raw)
{
    for (std::unique_ptr<btRigidBody>& body : raw.bodies)
    {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
}

// Far from the falling boxes' scene, so the made cubes meet nothing but each other.
Vector3f MadeCubePosition(int i)
{
    return Vector3f(1000.0f + 1.5f * static_cast<float>(i % 10), 1.0f + 1.5f * static_cast<float>(i / 100),
        1.5f * static_cast<float>((i / 10) % 10));
}

// The timed work of each side, kept out of line so an instruction count can name it.
__attribute__((noinline)) void MakeKitCubes(PhysicsManager& manager, std::vector<Velto::GameObject*>& made)
{
    for (int i = 0; i < kBoxCount; ++i)
    {
        Velto::GameObject* cube = CreatePrimitive(kPrimitiveCube);
        cube->QueryComponentTransform()->SetPosition(MadeCubePosition(i));
        Velto::AddComponent(*cube, kClassIDRigidbody);
        made.push_back(cube);
    }
    manager.FixedUpdate();
}

__attribute__((noinline)) void MakeRawCubes(RawWorld& raw, float step, std::vector<std::unique_ptr<btRigidBody>>& made,
    std::vector<std::unique_ptr<btBoxShape>>& shapes)
{
    for (int i = 0; i < kBoxCount; ++i)
    {
        const Vector3f position = MadeCubePosition(i);
        shapes.emplace_back(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
        btVector3 inertia(0, 0, 0);
        shapes.back()->calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(position.x, position.y, position.z));
        made.emplace_back(new btRigidBody(info));
        raw.world.addRigidBody(made.back().get());
    }
    raw.world.stepSimulation(step, 0);
}

void BM_Making_CreatePrimitive(benchmark::State& state)
{
    BoxScene& scene = Scene();
    MakeBuiltinCube();
    std::vector<Velto::GameObject*> made;
    double stepped = 0.0;
    SleepKitBoxes(scene);
    for (auto _ : state)
    {
        MakeKitCubes(*scene.manager, made);
        state.PauseTiming();
        stepped = 0.0;
        for (Velto::GameObject* cube : made)
        {
            const Rigidbody* body = static_cast<Rigidbody*>(cube->QueryComponentImplementation(kClassIDRigidbody));
            stepped += body != nullptr && body->GetActor() != nullptr
                    && GetDynamicsScene()->m_World->BodyOf(*body->GetActor()) != nullptr
                ? 1.0
                : 0.0;
            Velto::DestroyObjectHighLevel(cube);
        }
        made.clear();
        SleepKitBoxes(scene);
        state.ResumeTiming();
    }
    state.counters["bodies"] = stepped;
}

void BM_Making_RawBullet(benchmark::State& state)
{
    BoxScene& scene = Scene();
    RawWorld& raw = *scene.raw;
    const float step = GetTimeManager().GetFixedDeltaTime();
    std::vector<std::unique_ptr<btRigidBody>> made;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    double stepped = 0.0;
    SleepRawBoxes(raw);
    for (auto _ : state)
    {
        MakeRawCubes(raw, step, made, shapes);
        state.PauseTiming();
        stepped = 0.0;
        for (std::unique_ptr<btRigidBody>& body : made)
        {
            stepped += body->isInWorld() ? 1.0 : 0.0;
            raw.world.removeRigidBody(body.get());
        }
        made.clear();
        shapes.clear();
        SleepRawBoxes(raw);
        state.ResumeTiming();
    }
    state.counters["bodies"] = stepped;
}

BENCHMARK(BM_Boxes_FixedUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boxes_RawBullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Making_CreatePrimitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Making_RawBullet)->Unit(benchmark::kMillisecond);

void PrintBoxRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Boxes_FixedUpdate", "BM_Boxes_RawBullet", ratio))
        printf("  %-15s %s  (bound 1.15)\n", "boxes", ratio.Text().c_str());
    if (reporter.Ratio("BM_Making_CreatePrimitive", "BM_Making_RawBullet", ratio))
        printf("  %-15s %s  (bound 6)%s\n", "making", ratio.Text().c_str(),
            ReferenceDiffers("Bullet's bodies alone: no game objects, meshes, renderers or colliders, and no static "
                             "actor before the body")
                .c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintBoxRatios);
}
