// 3D physics through the engine beside the kit underneath it. Falling: 1,000 bodies with sphere
// colliders drop onto a ground through PhysicsManager::FixedUpdate (simulate, fetch, pose
// write-back, reports), beside stepSimulation of the same Bullet world (bound 1.3). Reports:
// 10,000 recorded contacts delivered by ProcessRecordedReports, beside calling the colliders'
// handlers directly for each record's two parties (bound 2). Ratios above 1 mean the engine is
// slower than its reference.
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Modules/Physics/TestSphereCollider.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <vector>

namespace
{
const int kBodyCount = 1000;
const int kContactCount = 10000;
// Steps before the bodies are put back up: they land, and none falls asleep before.
const int kStepsPerDrop = 40;
const float kStep = 0.02f;

long long s_Handled = 0;

void CountContact(void*, int, MessageData&)
{
    ++s_Handled;
}

struct PhysicsScene
{
    PhysicsManager* manager = nullptr;
    TestSphereCollider* ground = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<Vector3f> starts;
    TestSphereCollider* left = nullptr;
    TestSphereCollider* right = nullptr;
};

TestSphereCollider& AddSphere(Velto::GameObject& gameObject, float radius)
{
    TestSphereCollider* sphere = static_cast<TestSphereCollider*>(
        Object::Produce(kClassIDSphereCollider, 0, kMemBaseObject, kCreateObjectDefault));
    sphere->m_Radius = radius;
    gameObject.AddComponentInternal(sphere);
    return *sphere;
}

// The player's classes with the stand-in sphere collider, the collision-enter handler counting,
// the kit on Bullet, a manager and a time manager; the scene of both benchmarks, made once.
PhysicsScene& Scene()
{
    static PhysicsScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    s_Scene = new PhysicsScene();
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    RegisterAllClasses();
    RegisterClass_TestSphereCollider();
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Velto::GameObject::RegisterMessageHandler(kClassIDSphereCollider, kEnterContact, &CountContact, 0);
    Velto::GameObject::InitializeMessageHandlers();

    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, time);
    s_Scene->manager = static_cast<PhysicsManager*>(
        Object::Produce(kClassIDPhysicsManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kPhysicsManager, s_Scene->manager);
    s_Scene->manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    // A sphere so large that the bodies meet it as a plane.
    s_Scene->ground = &AddSphere(MakeActiveGameObject(Vector3f(0.0f, -1000.0f, 0.0f)), 1000.0f);
    for (int i = 0; i < kBodyCount; ++i)
    {
        const Vector3f start(1.5f * static_cast<float>(i % 32), 1.0f + 1.5f * static_cast<float>(i / 32 % 4),
            1.5f * static_cast<float>(i / 128));
        Velto::GameObject& gameObject = MakeActiveGameObject(start);
        AddSphere(gameObject, 0.5f);
        Rigidbody* body
            = static_cast<Rigidbody*>(Object::Produce(kClassIDRigidbody, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(body);
        s_Scene->bodies.push_back(body);
        s_Scene->starts.push_back(start);
    }
    s_Scene->left = &AddSphere(MakeActiveGameObject(Vector3f(-50.0f, 50.0f, 0.0f)), 0.5f);
    s_Scene->right = &AddSphere(MakeActiveGameObject(Vector3f(-52.0f, 50.0f, 0.0f)), 0.5f);
    return *s_Scene;
}

void DropBodies(PhysicsScene& scene)
{
    for (size_t i = 0; i < scene.bodies.size(); ++i)
    {
        scene.bodies[i]->SetPosition(scene.starts[i]);
        scene.bodies[i]->SetVelocity(Vector3f::zero);
        scene.bodies[i]->WakeUp();
    }
}

template<class StepFunction>
void RunFall(benchmark::State& state, StepFunction step)
{
    PhysicsScene& scene = Scene();
    int steps = 0;
    DropBodies(scene);
    for (auto _ : state)
    {
        step(scene);
        if (++steps % kStepsPerDrop == 0)
        {
            state.PauseTiming();
            DropBodies(scene);
            state.ResumeTiming();
        }
    }
}

void BM_Fall_FixedUpdate(benchmark::State& state)
{
    RunFall(state, [](PhysicsScene& scene) { scene.manager->FixedUpdate(); });
}

void BM_Fall_StepSimulation(benchmark::State& state)
{
    RunFall(state, [](PhysicsScene&) { GetDynamicsScene()->m_World->GetBulletWorld().stepSimulation(kStep, 0); });
}

// The contact records of one step: two static colliders touching, found and lost in one record.
std::vector<physx::PxContactPair> ContactPairs(const PhysicsScene& scene)
{
    physx::PxContactPair pair;
    pair.shapes[0] = scene.left->GetShape();
    pair.shapes[1] = scene.right->GetShape();
    pair.events = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND;
    pair.contactCount = 1;
    pair.points[0].position = physx::PxVec3(-51.0f, 50.0f, 0.0f);
    pair.points[0].normal = physx::PxVec3(1.0f, 0.0f, 0.0f);
    return std::vector<physx::PxContactPair>(kContactCount, pair);
}

void BM_Reports_ProcessRecordedReports(benchmark::State& state)
{
    PhysicsScene& scene = Scene();
    const std::vector<physx::PxContactPair> pairs = ContactPairs(scene);
    physx::PxContactPairHeader header;
    header.actors[0] = scene.left->GetShape()->getActor();
    header.actors[1] = scene.right->GetShape()->getActor();
    for (auto _ : state)
    {
        scene.manager->onContact(header, pairs.data(), static_cast<physx::PxU32>(pairs.size()));
        scene.manager->ProcessRecordedReports();
    }
    benchmark::DoNotOptimize(s_Handled);
}

void BM_Reports_HandlersDirectly(benchmark::State& state)
{
    PhysicsScene& scene = Scene();
    const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    std::vector<Collision> records(kContactCount);
    for (auto _ : state)
    {
        for (Collision& record : records)
        {
            MessageData data;
            data.SetData(&record, MessageIdentifier::kCollisionParameter);
            record.reversed = 0;
            handler.HandleMessage(scene.left, kClassIDSphereCollider, kEnterContact.messageID, data);
            record.reversed = 1;
            handler.HandleMessage(scene.right, kClassIDSphereCollider, kEnterContact.messageID, data);
        }
    }
    benchmark::DoNotOptimize(s_Handled);
}

BENCHMARK(BM_Fall_FixedUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fall_StepSimulation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reports_ProcessRecordedReports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reports_HandlersDirectly)->Unit(benchmark::kMillisecond);

void PrintPhysicsRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Fall_FixedUpdate", "BM_Fall_StepSimulation", ratio))
        printf("  %-15s %s  (bound 1.3)\n", "falling", ratio.Text().c_str());
    if (reporter.Ratio("BM_Reports_ProcessRecordedReports", "BM_Reports_HandlersDirectly", ratio))
        printf("  %-15s %s  (bound 2)\n", "reports", ratio.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    RunBenchmarksWithRatios(&argc, argv, PrintPhysicsRatios);
    return 0;
}
