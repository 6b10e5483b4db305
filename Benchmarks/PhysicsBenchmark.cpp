// 3D physics through the engine beside the kit underneath it. Falling: 1,000 bodies with sphere
// colliders drop onto a ground through PhysicsManager::FixedUpdate (simulate, fetch, pose
// write-back, reports), beside stepSimulation of the same Bullet world (bound 1.3). Reports:
// 10,000 kit contact pairs recorded by the manager's onContact and delivered by
// ProcessRecordedReports, beside the design's least work for them written plainly: each pair made
// into its record, each record sent to the handling components of its two parties' objects (bound
// 2); and, for comparison, beside the two parties' handlers called directly. Ratios above 1 mean the engine is
// slower than its reference. Raycasts: 10,000 PhysicsManager::Raycast calls beside Bullet's rayTest
// on the same world (bound 1.5). Batches: 1,000 short rays in one corner of the bodies through
// IRaycast::BatchIntersect beside 1,000 single raycasts of the same segments (bound 1).
// Controllers: 100 character controllers' Move beside one capsule convexSweepTest each over the
// same world (bound 4: sweep-and-slide takes a few sweeps per move). Vehicles: 64 four-wheel
// vehicles' UpdateVehicles beside the scene raycasts of their 256 suspension lines, beside a
// floor of those rays and the tire model evaluated at every spin step the wheel model takes, and
// beside the whole wheel model written plainly (checked to give the engine's spins and car forces
// first; bound 1.1). The rays and the rays' floor print without a bound: the plain whole model
// itself takes about five times the rays alone, so no wheel model could keep within 2 of them,
// and the whole model is the pair that holds the engine to the work the design asks.
#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsReports.h"
#include "Modules/Physics/PhysicsVehicles.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/WheelCollider.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxVehicle.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/PhysicsManagersSetup.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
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
    SphereCollider* ground = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<Vector3f> starts;
    SphereCollider* left = nullptr;
    SphereCollider* right = nullptr;
};

SphereCollider& AddSphere(Velto::GameObject& gameObject, float radius)
{
    SphereCollider* sphere = static_cast<SphereCollider*>(
        Object::Produce(kClassIDSphereCollider, 0, kMemBaseObject, kCreateObjectDefault));
    sphere->SetRadius(radius);
    gameObject.AddComponentInternal(sphere);
    return *sphere;
}

// The player's classes (the physics module's among them), the collision-enter handler counting,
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
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Velto::GameObject::RegisterMessageHandler(kClassIDSphereCollider, kEnterContact, &CountContact, 0);
    Velto::GameObject::InitializeMessageHandlers();

    s_Scene->manager = MakePhysicsManagersForBenchmarks();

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

// The same object's components whose class handles the message get it, as the design delivers it.
void SendToHandlingComponents(Velto::GameObject& gameObject, int messageID, MessageData& data)
{
    const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const int classID = gameObject.GetComponentClassIDAtIndex(i);
        if (handler.HasMessageCallback(classID, messageID))
            handler.HandleMessage(gameObject.GetComponentPtrAtIndex(i), classID, messageID, data);
    }
}

physx::PxVec3 VelocityOfActor(physx::PxRigidActor* actor)
{
    physx::PxRigidDynamic* dynamic = actor != nullptr ? actor->isRigidDynamic() : nullptr;
    return dynamic != nullptr ? dynamic->getLinearVelocity() : physx::PxVec3(0.0f);
}

// The least the design asks for the same reports, written plainly: during the step each pair
// becomes the record its handlers read (parties, status, points, impulse, relative velocity), kept
// in a store reused from step to step; after it, each record goes to the components of both
// parties' objects whose class handles the message.
void BM_Reports_RecordAndDispatch(benchmark::State& state)
{
    PhysicsScene& scene = Scene();
    const std::vector<physx::PxContactPair> pairs = ContactPairs(scene);
    physx::PxRigidActor* actors[2] = { scene.left->GetShape()->getActor(), scene.right->GetShape()->getActor() };
    std::vector<Collision> records(pairs.size());
    for (auto _ : state)
    {
        // The pairs share one header: its parties' bodies and velocities are read once.
        Rigidbody* bodies[2]
            = { static_cast<Rigidbody*>(actors[0]->userData), static_cast<Rigidbody*>(actors[1]->userData) };
        const physx::PxVec3 relative = VelocityOfActor(actors[0]) - VelocityOfActor(actors[1]);
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            const physx::PxContactPair& pair = pairs[i];
            Collision& record = records[i];
            record.status = pair.events;
            record.body0 = bodies[0];
            record.body1 = bodies[1];
            record.collider0 = static_cast<Collider*>(pair.shapes[0]->userData);
            record.collider1 = static_cast<Collider*>(pair.shapes[1]->userData);
            record.contacts.resize(pair.contactCount);
            physx::PxVec3 impulse(0.0f);
            for (physx::PxU32 p = 0; p < pair.contactCount; ++p)
            {
                const physx::PxContactPairPoint& from = pair.points[p];
                ContactPoint& to = record.contacts[p];
                to.thisCollider = record.collider0;
                to.otherCollider = record.collider1;
                to.point = Vector3f(from.position.x, from.position.y, from.position.z);
                to.normal = Vector3f(from.normal.x, from.normal.y, from.normal.z);
                impulse += from.impulse;
            }
            record.impulse = Vector3f(impulse.x, impulse.y, impulse.z);
            record.relativeVelocity = Vector3f(relative.x, relative.y, relative.z);
        }
        for (Collision& record : records)
        {
            MessageData data;
            data.SetData(&record, MessageIdentifier::kCollisionParameter);
            record.reversed = 0;
            SendToHandlingComponents(*record.collider0->GetGameObjectPtr(), kEnterContact.messageID, data);
            record.reversed = 1;
            SendToHandlingComponents(*record.collider1->GetGameObjectPtr(), kEnterContact.messageID, data);
        }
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

const int kRaycastCount = 10000;
const int kBatchCount = 1000;

// Rays straight down over the bodies' grid, the same for both sides.
std::vector<Ray> DownwardRays()
{
    std::vector<Ray> rays;
    for (int i = 0; i < kRaycastCount; ++i)
        rays.push_back(
            Ray(Vector3f(0.15f * static_cast<float>(i % 320), 20.0f, 0.15f * static_cast<float>(i / 320 % 64)),
                Vector3f(0.0f, -1.0f, 0.0f)));
    return rays;
}

void BM_Raycast_PhysicsManager(benchmark::State& state)
{
    PhysicsScene& scene = Scene();
    const std::vector<Ray> rays = DownwardRays();
    int hits = 0;
    for (auto _ : state)
    {
        for (const Ray& ray : rays)
        {
            RaycastHit hit;
            hits += scene.manager->Raycast(ray, 100.0f, hit, 0xFFFFFFFFu, kQueryTriggerInteractionUseGlobal) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}

void BM_Raycast_RayTest(benchmark::State& state)
{
    Scene();
    const std::vector<Ray> rays = DownwardRays();
    btDiscreteDynamicsWorld& world = GetDynamicsScene()->m_World->GetBulletWorld();
    int hits = 0;
    for (auto _ : state)
    {
        for (const Ray& ray : rays)
        {
            const Vector3f end = ray.GetPoint(100.0f);
            const btVector3 from(ray.GetOrigin().x, ray.GetOrigin().y, ray.GetOrigin().z);
            const btVector3 to(end.x, end.y, end.z);
            btCollisionWorld::ClosestRayResultCallback closest(from, to);
            world.rayTest(from, to, closest);
            hits += closest.hasHit() ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}

// Short segments in a few cubic metres among the first bodies, as a burst of particles makes.
dynamic_array<BatchedRaycast, 4> ShortRays()
{
    dynamic_array<BatchedRaycast, 4> rays;
    for (int i = 0; i < kBatchCount; ++i)
    {
        const Vector3f from(0.3f * static_cast<float>(i % 10), 0.2f + 0.3f * static_cast<float>(i / 10 % 10),
            0.3f * static_cast<float>(i / 100));
        rays.push_back(BatchedRaycast(i, from, from + Vector3f(0.05f, -0.25f, 0.02f)));
    }
    return rays;
}

void BM_Batch_BatchIntersect(benchmark::State& state)
{
    Scene();
    const dynamic_array<BatchedRaycast, 4> rays = ShortRays();
    dynamic_array<BatchedRaycastResult, 4> results;
    results.resize_initialized(rays.size(), BatchedRaycastResult());
    int hits = 0;
    for (auto _ : state)
        hits += GetRaycastInterface()->BatchIntersect(
            rays, results, 0xFFFFFFFFu, true, 64, kQueryTriggerInteractionUseGlobal, false);
    benchmark::DoNotOptimize(hits);
}

void BM_Batch_SingleRaycasts(benchmark::State& state)
{
    PhysicsScene& scene = Scene();
    const dynamic_array<BatchedRaycast, 4> rays = ShortRays();
    int hits = 0;
    for (auto _ : state)
    {
        for (const BatchedRaycast& raycast : rays)
        {
            const Vector3f segment = raycast.to - raycast.from;
            const float length = Magnitude(segment);
            RaycastHit hit;
            hits += scene.manager->Raycast(Ray(raycast.from, segment / length), length, hit, 0xFFFFFFFFu,
                        kQueryTriggerInteractionUseGlobal)
                ? 1
                : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}

const int kControllerCount = 100;
const int kVehicleCount = 64;
const float kGroundRadius = 1000.0f;

// The ground sphere's top at (x, z).
float GroundHeight(float x, float z)
{
    return -kGroundRadius + std::sqrt(kGroundRadius * kGroundRadius - x * x - z * z);
}

// Capsules standing in a row beside the falling bodies, made on first use.
std::vector<CharacterController*>& Controllers()
{
    static std::vector<CharacterController*>* s_Controllers = nullptr;
    if (s_Controllers != nullptr)
        return *s_Controllers;
    Scene();
    s_Controllers = new std::vector<CharacterController*>();
    for (int i = 0; i < kControllerCount; ++i)
    {
        const float x = -20.0f - 1.5f * static_cast<float>(i % 10);
        const float z = 1.5f * static_cast<float>(i / 10);
        Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(x, GroundHeight(x, z) + 1.1f, z));
        CharacterController* controller = static_cast<CharacterController*>(
            Object::Produce(kClassIDCharacterController, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(controller);
        s_Controllers->push_back(controller);
    }
    return *s_Controllers;
}

const Vector3f kControllerStep(0.01f, -0.05f, 0.005f);

void BM_Controllers_Move(benchmark::State& state)
{
    std::vector<CharacterController*>& controllers = Controllers();
    int flags = 0;
    for (auto _ : state)
        for (CharacterController* controller : controllers)
            flags += controller->Move(kControllerStep);
    benchmark::DoNotOptimize(flags);
}

void BM_Controllers_ConvexSweepTest(benchmark::State& state)
{
    std::vector<CharacterController*>& controllers = Controllers();
    btDiscreteDynamicsWorld& world = GetDynamicsScene()->m_World->GetBulletWorld();
    btCapsuleShape capsule(0.3f, 1.4f);
    int hits = 0;
    for (auto _ : state)
    {
        for (CharacterController* controller : controllers)
        {
            const Vector3f from = controller->GetWorldCenterPosition();
            const Vector3f to = from + kControllerStep;
            btTransform start(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z));
            btTransform end(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
            btCollisionWorld::ClosestConvexResultCallback closest(start.getOrigin(), end.getOrigin());
            world.convexSweepTest(&capsule, start, end, closest);
            hits += closest.hasHit() ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}

// Bodies with four wheels each, on the ground sphere away from the others; made on first use and
// never stepped, so every round casts the same lines.
std::vector<Rigidbody*>& Vehicles()
{
    static std::vector<Rigidbody*>* s_Vehicles = nullptr;
    if (s_Vehicles != nullptr)
        return *s_Vehicles;
    Scene();
    s_Vehicles = new std::vector<Rigidbody*>();
    const Vector3f corners[4] = { Vector3f(-0.9f, 0.0f, -1.5f), Vector3f(0.9f, 0.0f, -1.5f),
        Vector3f(-0.9f, 0.0f, 1.5f), Vector3f(0.9f, 0.0f, 1.5f) };
    for (int i = 0; i < kVehicleCount; ++i)
    {
        const float x = -60.0f - 4.0f * static_cast<float>(i % 8);
        const float z = -20.0f + 6.0f * static_cast<float>(i / 8);
        Velto::GameObject& gameObject = MakeActiveGameObject(Vector3f(x, GroundHeight(x, z) + 0.6f, z));
        AddSphere(gameObject, 0.5f);
        Rigidbody* body
            = static_cast<Rigidbody*>(Object::Produce(kClassIDRigidbody, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(body);
        body->SetMass(1000.0f);
        for (const Vector3f& corner : corners)
        {
            WheelCollider* wheel = static_cast<WheelCollider*>(
                Object::Produce(kClassIDWheelCollider, 0, kMemBaseObject, kCreateObjectDefault));
            wheel->Reset();
            wheel->SetCenter(corner);
            gameObject.AddComponentInternal(wheel);
            wheel->CreateWheelIfNeeded();
            wheel->SetMotorTorque(100.0f);
        }
        s_Vehicles->push_back(body);
    }
    PhysicsVehicles::UpdateVehicles(kStep);
    return *s_Vehicles;
}

void BM_Vehicles_UpdateVehicles(benchmark::State& state)
{
    Vehicles();
    for (auto _ : state)
        PhysicsVehicles::UpdateVehicles(kStep);
    benchmark::DoNotOptimize(PhysicsVehicles::GetRaycastCount());
}

void BM_Vehicles_WheelRaycasts(benchmark::State& state)
{
    std::vector<Rigidbody*>& vehicles = Vehicles();
    physx::PxScene& scene = *GetDynamicsScene();
    int hits = 0;
    for (auto _ : state)
    {
        for (Rigidbody* body : vehicles)
        {
            for (const physx::PxWheelQueryResult& line : body->GetWheelQueryResults())
            {
                physx::PxRaycastBuffer buffer;
                hits += scene.raycast(line.suspLineStart, line.suspLineDir, line.suspLineLength, buffer) ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(hits);
}

// A floor under the wheel model's least work: the same rays, then for every wheel the tire model
// evaluated as often as the model must (each of the 8 spin steps of each sub-step) with the spin
// integrated between; the suspension, the tire's directions and speeds and the forces on the car
// are left out, so it does less than the design asks and the ratio to it overstates the engine's.
void BM_Vehicles_RaysAndTireSteps(benchmark::State& state)
{
    std::vector<Rigidbody*>& vehicles = Vehicles();
    physx::PxScene& scene = *GetDynamicsScene();
    const physx::PxU32 kSpinSteps = 8;
    float spins = 0.0f;
    for (auto _ : state)
    {
        for (Rigidbody* body : vehicles)
        {
            const physx::PxVehicleNoDrive& vehicle = *body->GetVehicle();
            const physx::PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
            const physx::PxVehicleWheelsDynData& dyn = vehicle.mWheelsDynData;
            const physx::PxU32 steps = sim.getSubStepCount(0.0f);
            const float h = kStep / static_cast<float>(steps * kSpinSteps);
            const dynamic_array<physx::PxWheelQueryResult>& lines = body->GetWheelQueryResults();
            const physx::PxU32 count = static_cast<physx::PxU32>(lines.size());
            float omegas[physx::kPxVehicleMaxWheels];
            for (physx::PxU32 w = 0; w < count; ++w)
            {
                physx::PxRaycastBuffer buffer;
                scene.raycast(lines[w].suspLineStart, lines[w].suspLineDir, lines[w].suspLineLength, buffer);
                omegas[w] = dyn.getWheelRotationSpeed(w);
            }
            // The wheels' spins side by side, as their chains do not depend on each other.
            for (physx::PxU32 i = 0; i < steps * kSpinSteps; ++i)
            {
                for (physx::PxU32 w = 0; w < count; ++w)
                {
                    const physx::PxVehicleWheelData& wheel = sim.getWheelData(w);
                    const float omega = omegas[w];
                    const float longSlip = omega * wheel.mRadius / sim.getMinLongSlipDenominator();
                    float torque = 0.0f, longForce = 0.0f, latForce = 0.0f, align = 0.0f;
                    dyn.getTireForceShaderFunction()(dyn.getTireForceShaderData(w), 1.0f, longSlip,
                        lines[w].lateralSlip, 0.0f, omega, wheel.mRadius, 1.0f / wheel.mRadius,
                        lines[w].suspSpringForce, 1.0f, lines[w].suspSpringForce, 9.81f, 1.0f / 9.81f, torque,
                        longForce, latForce, align);
                    omegas[w]
                        = omega + h * (vehicle.getDriveTorque(w) + torque - wheel.mDampingRate * omega) / wheel.mMOI;
                }
            }
            for (physx::PxU32 w = 0; w < count; ++w)
                spins += omegas[w];
        }
    }
    benchmark::DoNotOptimize(spins);
}

// The wheel model's whole required work written plainly, as a floor the engine can be held to:
// for every wheel its suspension ray, the tire's directions and contact speeds once, and every
// sub-step the suspension force and the eight spin steps against the tire model; then the mean
// forces and torques of the sub-steps put on the car. The wheels' spins and jounces are kept in
// the floor's own arrays, so it does not feed the engine's state; it skips the query filter, the
// registry and the wheel poses the engine writes for the renderer.
struct VehicleFloor
{
    std::vector<float> omega, jounce;
    std::vector<physx::PxVec3> force, torque;
};

physx::PxVec3 FloorNormalized(const physx::PxVec3& v, const physx::PxVec3& fallback)
{
    const float length = v.magnitude();
    return length > 1e-6f ? v * (1.0f / length) : fallback;
}

void FloorUpdate(const std::vector<Rigidbody*>& vehicles, VehicleFloor& floor, bool applyForces)
{
    physx::PxScene& scene = *GetDynamicsScene();
    const float g = scene.getGravity().magnitude();
    const float h8 = 1.0f / 8.0f;
    size_t wheelIndex = 0;
    for (size_t v = 0; v < vehicles.size(); ++v)
    {
        physx::PxVehicleNoDrive& vehicle = *vehicles[v]->GetVehicle();
        const physx::PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
        const physx::PxVehicleWheelsDynData& dyn = vehicle.mWheelsDynData;
        physx::PxRigidDynamic& actor = *vehicle.getRigidDynamicActor();
        const physx::PxTransform pose = actor.getGlobalPose();
        const float forwardSpeed = actor.getLinearVelocity().dot(pose.q.rotate(physx::PxVec3(0.0f, 0.0f, 1.0f)));
        const physx::PxU32 steps = sim.getSubStepCount(forwardSpeed);
        const float dt = kStep / steps;
        const physx::PxVec3 centre = pose.transform(actor.getCMassLocalPose().p);
        physx::PxVec3 force(0.0f), torque(0.0f);
        for (physx::PxU32 w = 0; w < sim.getNbWheels(); ++w, ++wheelIndex)
        {
            const physx::PxVehicleSuspensionData& suspension = sim.getSuspensionData(w);
            const physx::PxVehicleWheelData& wheel = sim.getWheelData(w);
            const physx::PxVec3 travel
                = FloorNormalized(pose.q.rotate(sim.getSuspTravelDirection(w)), physx::PxVec3(0.0f, -1.0f, 0.0f));
            const physx::PxVec3 start
                = pose.transform(sim.getWheelCentreOffset(w)) - travel * suspension.mMaxCompression;
            physx::PxRaycastBuffer hit;
            float omega = floor.omega[wheelIndex];
            const float inertia = wheel.mMOI, radius = wheel.mRadius;
            const float brake = std::max(vehicle.getBrakeTorque(w), 0.0f), drive = vehicle.getDriveTorque(w);
            if (!scene.raycast(start, travel, suspension.mMaxCompression + suspension.mMaxDroop + radius, hit))
            {
                floor.jounce[wheelIndex] = -suspension.mMaxDroop;
                for (physx::PxU32 i = 0; i < 8 * steps; ++i)
                {
                    float next = omega + dt * h8 * (drive - wheel.mDampingRate * omega) / inertia;
                    const float change = dt * h8 * brake / inertia;
                    omega = next > 0.0f ? std::max(next - change, 0.0f) : std::min(next + change, 0.0f);
                }
                floor.omega[wheelIndex] = omega;
                continue;
            }
            const float jounce
                = std::min(suspension.mMaxCompression - (hit.block.distance - radius), suspension.mMaxCompression);
            const physx::PxVec3 normal = hit.block.normal;
            const physx::PxVec3 forward = pose.q.rotate(physx::PxVec3(0.0f, 0.0f, 1.0f));
            const physx::PxVec3 longitudinal = FloorNormalized(forward - normal * forward.dot(normal), forward);
            const physx::PxVec3 lateral
                = FloorNormalized(normal.cross(longitudinal), pose.q.rotate(physx::PxVec3(1.0f, 0.0f, 0.0f)));
            const physx::PxVec3 up = -pose.q.rotate(sim.getSuspTravelDirection(w));
            const physx::PxVec3 tirePoint = pose.transform(sim.getTireForceAppPointOffset(w));
            const physx::PxVec3 velocity = physx::PxRigidBodyExt::getVelocityAtPos(actor, tirePoint);
            const float longSpeed = velocity.dot(longitudinal);
            const float denominator = std::max(std::fabs(longSpeed), sim.getMinLongSlipDenominator());
            const float latSlip = std::atan2(velocity.dot(lateral), denominator);
            const float restLoad = suspension.mSprungMass * g;
            const float restTireLoad = std::max(restLoad, 1e-6f);
            const float change = dt * h8 * brake / inertia;
            for (physx::PxU32 s = 0; s < steps; ++s)
            {
                const float spring = std::max(0.0f,
                    restLoad + suspension.mSpringStrength * jounce
                        + suspension.mSpringDamperRate * ((jounce - floor.jounce[wheelIndex]) / dt));
                floor.jounce[wheelIndex] = jounce;
                const float load
                    = std::min(std::max(spring / restTireLoad, sim.getMinNormalisedLoad()), sim.getMaxNormalisedLoad());
                float longSum = 0.0f, latSum = 0.0f;
                for (physx::PxU32 i = 0; i < 8; ++i)
                {
                    float torqueOnWheel = 0.0f, longForce = 0.0f, latForce = 0.0f, align = 0.0f;
                    dyn.getTireForceShaderFunction()(dyn.getTireForceShaderData(w), 1.0f,
                        (omega * radius - longSpeed) / denominator, latSlip, 0.0f, omega, radius, 1.0f / radius,
                        restTireLoad, load, spring, g, 1.0f / g, torqueOnWheel, longForce, latForce, align);
                    longSum += longForce;
                    latSum += latForce;
                    const float next = omega + dt * h8 * (drive + torqueOnWheel - wheel.mDampingRate * omega) / inertia;
                    omega = next > 0.0f ? std::max(next - change, 0.0f) : std::min(next + change, 0.0f);
                }
                const physx::PxVec3 tire = longitudinal * (longSum / 8) + lateral * (latSum / 8);
                const physx::PxVec3 suspensionForce = up * spring;
                force = force + (tire + suspensionForce) * (1.0f / steps);
                torque = torque
                    + ((tirePoint - centre).cross(tire)
                          + (pose.transform(sim.getSuspForceAppPointOffset(w)) - centre).cross(suspensionForce))
                        * (1.0f / steps);
            }
            floor.omega[wheelIndex] = omega;
        }
        floor.force[v] = force;
        floor.torque[v] = torque;
        if (applyForces)
        {
            actor.addForce(force, physx::PxForceMode::eFORCE, true);
            actor.addTorque(torque, physx::PxForceMode::eFORCE, true);
        }
    }
}

// The floor's state taken from the engine's wheels.
VehicleFloor FloorFromEngine(const std::vector<Rigidbody*>& vehicles)
{
    VehicleFloor floor;
    for (Rigidbody* body : vehicles)
    {
        const physx::PxVehicleNoDrive& vehicle = *body->GetVehicle();
        for (physx::PxU32 w = 0; w < vehicle.getNbWheels(); ++w)
        {
            floor.omega.push_back(vehicle.mWheelsDynData.getWheelRotationSpeed(w));
            floor.jounce.push_back(vehicle.mWheelsDynData.getJounce(w));
        }
    }
    floor.force.resize(vehicles.size());
    floor.torque.resize(vehicles.size());
    return floor;
}

bool Near(const physx::PxVec3& a, const physx::PxVec3& b)
{
    return (a - b).magnitude() <= 1e-4f * std::max(1.0f, b.magnitude());
}

// One update of the floor and of the engine from the same state must give the same wheel spins
// and the same forces and torques on the cars, or the floor measures other work.
bool FloorMatchesEngine(const std::vector<Rigidbody*>& vehicles)
{
    VehicleFloor floor = FloorFromEngine(vehicles);
    FloorUpdate(vehicles, floor, false);
    // The cars are never stepped, so their forces pile up: cleared, they hold this update's alone.
    physx::KitWorld& world = *GetDynamicsScene()->m_World;
    for (Rigidbody* body : vehicles)
        world.BodyOf(*body->GetActor())->clearForces();
    PhysicsVehicles::UpdateVehicles(kStep);
    size_t wheelIndex = 0;
    bool same = true;
    for (size_t v = 0; v < vehicles.size(); ++v)
    {
        const physx::PxVehicleNoDrive& vehicle = *vehicles[v]->GetVehicle();
        for (physx::PxU32 w = 0; w < vehicle.getNbWheels(); ++w, ++wheelIndex)
            same = same
                && std::fabs(vehicle.mWheelsDynData.getWheelRotationSpeed(w) - floor.omega[wheelIndex])
                    <= 1e-4f * std::max(1.0f, std::fabs(floor.omega[wheelIndex]));
        const btRigidBody& body = *world.BodyOf(*vehicles[v]->GetActor());
        const btVector3 force = body.getTotalForce(), torque = body.getTotalTorque();
        same = same && Near(physx::PxVec3(force.x(), force.y(), force.z()), floor.force[v])
            && Near(physx::PxVec3(torque.x(), torque.y(), torque.z()), floor.torque[v]);
    }
    return same;
}

void BM_Vehicles_WholeModelFloor(benchmark::State& state)
{
    std::vector<Rigidbody*>& vehicles = Vehicles();
    if (!FloorMatchesEngine(vehicles))
    {
        state.SkipWithError("the floor's wheel spins or car forces differ from the engine's");
        return;
    }
    VehicleFloor floor = FloorFromEngine(vehicles);
    for (auto _ : state)
        FloorUpdate(vehicles, floor, true);
    benchmark::DoNotOptimize(floor.omega.data());
}

BENCHMARK(BM_Fall_FixedUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fall_StepSimulation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reports_ProcessRecordedReports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reports_RecordAndDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reports_HandlersDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast_PhysicsManager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast_RayTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batch_BatchIntersect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batch_SingleRaycasts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Controllers_Move)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Controllers_ConvexSweepTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vehicles_UpdateVehicles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vehicles_WheelRaycasts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vehicles_RaysAndTireSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vehicles_WholeModelFloor)->Unit(benchmark::kMillisecond);

void PrintPhysicsRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    RatioSummary ratio;
    if (reporter.Ratio("BM_Fall_FixedUpdate", "BM_Fall_StepSimulation", ratio))
        printf("  %-15s %s  (bound 1.3)%s\n", "falling", ratio.Text().c_str(),
            ReferenceDiffers("the kit's step alone: no pose write-back or reports").c_str());
    if (reporter.Ratio("BM_Reports_ProcessRecordedReports", "BM_Reports_RecordAndDispatch", ratio))
        printf("  %-15s %s  (bound 2)\n", "reports", ratio.Text().c_str());
    // The old reference, for comparison: the handlers called with no record made or kept.
    if (reporter.Ratio("BM_Reports_ProcessRecordedReports", "BM_Reports_HandlersDirectly", ratio))
        printf("  %-15s %s  (no bound)%s\n", "reports alone", ratio.Text().c_str(),
            ReferenceDiffers("the handlers alone: no record made, no components looked through").c_str());
    if (reporter.Ratio("BM_Raycast_PhysicsManager", "BM_Raycast_RayTest", ratio))
        printf("  %-15s %s  (bound 1.5)%s\n", "raycasts", ratio.Text().c_str(),
            ReferenceDiffers("the kit's ray test alone: no hit made for the caller").c_str());
    if (reporter.Ratio("BM_Batch_BatchIntersect", "BM_Batch_SingleRaycasts", ratio))
        printf("  %-15s %s  (bound 1)\n", "batched rays", ratio.Text().c_str());
    if (reporter.Ratio("BM_Controllers_Move", "BM_Controllers_ConvexSweepTest", ratio))
        printf("  %-15s %s  (bound 4)%s\n", "controllers", ratio.Text().c_str(),
            ReferenceDiffers("one sweep per move: no sliding along what it hits").c_str());
    if (reporter.Ratio("BM_Vehicles_UpdateVehicles", "BM_Vehicles_WheelRaycasts", ratio))
        printf("  %-15s %s  (no bound: the whole model written plainly takes about five times the rays; it is "
               "bound below)%s\n",
            "vehicles", ratio.Text().c_str(),
            ReferenceDiffers("the suspension rays alone: no suspension, tyres or integration").c_str());
    if (reporter.Ratio("BM_Vehicles_UpdateVehicles", "BM_Vehicles_RaysAndTireSteps", ratio))
        printf("  %-15s %s  (floor)%s\n", "vehicles floor", ratio.Text().c_str(),
            ReferenceDiffers("the rays and the tire model's spin steps alone: a floor under the design").c_str());
    if (reporter.Ratio("BM_Vehicles_UpdateVehicles", "BM_Vehicles_WholeModelFloor", ratio))
        printf("  %-15s %s  (floor, bound 1.1)%s\n", "vehicles whole", ratio.Text().c_str(),
            ReferenceDiffers("the whole wheel model written plainly: no query filter, registry or wheel poses")
                .c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintPhysicsRatios);
}
