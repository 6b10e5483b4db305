// The physics settings, a rigid body and a sphere collider read from outside bytes through the
// safe reader, awakened on the simulating kit and stepped. Input: one control byte (the ball's
// radius in sixteenths), the manager's byte count (16 bits, big-endian) and its stored fields,
// the body's count and fields, then the collider's fields, which also fill each joint kind on the
// ball, a constant force pushing the ball before every step's simulation, a character controller
// beside it that moves in every step, and a cloth over a skinned
// sheet that is skinned, simulated and read back in every step. Every input loads or is refused;
// the steps never crash and never leave a pose or a cloth particle that is not finite.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/Cloth.h"
#include "Modules/Physics/ConstantForce.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/WheelCollider.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kSteps = 3;

Velto::GameObject& MakeGameObject(const Vector3f& position, std::vector<Object*>& made)
{
    Velto::GameObject& gameObject = MakeActiveGameObject(position);
    made.push_back(&gameObject);
    made.push_back(gameObject.QueryComponentTransform());
    return gameObject;
}

bool IsFinitePose(const physx::PxTransform& pose)
{
    return pose.isFinite();
}

void DestroyComponent(Velto::Component* component)
{
    RemoveComponentFromGameObjectInternal(*component);
    DestroySingleObject(component);
}

// A 3 x 3 sheet one unit apart in the x-z plane, eight triangles.
Mesh* MakeClothSheet(std::vector<Vector3f>& points)
{
    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    points.clear();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            points.push_back(Vector3f(static_cast<float>(column), 0.0f, static_cast<float>(row)));
    mesh->SetVertices(points.data(), static_cast<int>(points.size()));
    std::vector<uint16_t> indices;
    for (uint16_t row = 0; row < 2; ++row)
    {
        for (uint16_t column = 0; column < 2; ++column)
        {
            const uint16_t a = static_cast<uint16_t>(row * 3 + column);
            indices.insert(indices.end(),
                { a, static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1),
                    static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 4) });
        }
    }
    dynamic_array<uint8_t>& buffer = mesh->GetGeometry().indexBuffer;
    buffer.resize_initialized(static_cast<uint32_t>(indices.size() * 2), 0);
    std::memcpy(buffer.data(), indices.data(), buffer.size());
    SubMesh subMesh;
    subMesh.topology = 0;
    subMesh.firstByte = 0;
    subMesh.indexCount = static_cast<uint32_t>(indices.size());
    subMesh.vertexCount = mesh->GetVertexCount();
    mesh->GetGeometry().subMeshes.push_back(subMesh);
    return mesh;
}

bool ClothParticlesAreFinite(Velto::Cloth& cloth)
{
    physx::PxCloth* kit = cloth.GetPxCloth();
    if (kit == nullptr)
        return true;
    physx::PxClothParticleData* data = kit->lockParticleData(physx::PxDataAccessFlag::eREADABLE);
    bool finite = true;
    for (physx::PxU32 i = 0; data != nullptr && i < kit->getNbParticles(); ++i)
        finite &= data->particles[i].pos.isFinite();
    if (data != nullptr)
        data->unlock();
    return finite;
}

TimeManager& Time()
{
    static TimeManager* s_Time = []
    {
        TimeManager* time = GetTimeManagerPtr();
        if (time == nullptr)
        {
            time = static_cast<TimeManager*>(
                Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerPtrInContext(kTimeManager, time);
        }
        return time;
    }();
    return *s_Time;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    Time();
    if (GetDynamicsSDK() == nullptr)
        return 0;
    FuzzInput input(data, size);
    const float radius = 0.0625f * (1 + input.TakeByte());
    const size_t managerSize = input.TakeLength16();
    const uint8_t* managerData = input.Rest();
    FuzzInput afterManager(managerData + managerSize, input.RestSize() - managerSize);
    const size_t bodySize = afterManager.TakeLength16();
    const uint8_t* bodyData = afterManager.Rest();
    const uint8_t* colliderData = bodyData + bodySize;
    const size_t colliderSize = afterManager.RestSize() - bodySize;

    PhysicsManager* manager = static_cast<PhysicsManager*>(
        Object::Produce(kClassIDPhysicsManager, 0, kMemBaseObject, kCreateObjectDefault));
    FuzzReadComponentFields(*manager, managerData, managerSize);
    SetManagerPtrInContext(kPhysicsManager, manager);
    manager->AwakeFromLoad(kDidLoadFromDisk);

    std::vector<Object*> made;
    Velto::GameObject& ground = MakeGameObject(Vector3f(0.0f, -10.0f, 0.0f), made);
    SphereCollider* floor = VELTO_NEW(SphereCollider, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(floor);
    floor->SetRadius(10.0f);
    ground.AddComponentInternal(floor);

    Velto::GameObject& ball = MakeGameObject(Vector3f(0.0f, radius, 0.0f), made);
    SphereCollider* sphere = VELTO_NEW(SphereCollider, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(sphere);
    sphere->SetRadius(radius);
    FuzzReadComponentFields(*sphere, colliderData, colliderSize);
    ball.AddComponentInternal(sphere);
    Rigidbody* body
        = static_cast<Rigidbody*>(Object::Produce(kClassIDRigidbody, 0, kMemBaseObject, kCreateObjectDefault));
    FuzzReadComponentFields(*body, bodyData, bodySize);
    ball.AddComponentInternal(body);

    // Joints tie the ball to the world; the controller walks into the ball.
    std::vector<int> extras;
    const int jointClasses[] = { kClassIDHingeJoint, kClassIDFixedJoint, kClassIDSpringJoint, kClassIDCharacterJoint,
        kClassIDConfigurableJoint };
    for (int classID : jointClasses)
    {
        Velto::Component* joint
            = static_cast<Velto::Component*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
        FuzzReadComponentFields(*joint, colliderData, colliderSize);
        ball.AddComponentInternal(joint);
        extras.push_back(joint->GetInstanceID());
    }
    // A wheel makes the ball a one-wheeled vehicle, driven in every step.
    WheelCollider* wheel
        = static_cast<WheelCollider*>(Object::Produce(kClassIDWheelCollider, 0, kMemBaseObject, kCreateObjectDefault));
    FuzzReadComponentFields(*wheel, colliderData, colliderSize);
    ball.AddComponentInternal(wheel);
    extras.push_back(wheel->GetInstanceID());
    // The fixed-step pass of behaviours runs the force before each step simulates.
    ConstantForce* push
        = static_cast<ConstantForce*>(Object::Produce(kClassIDConstantForce, 0, kMemBaseObject, kCreateObjectDefault));
    FuzzReadComponentFields(*push, colliderData, colliderSize);
    ball.AddComponentInternal(push);
    extras.push_back(push->GetInstanceID());
    Velto::GameObject& walker = MakeGameObject(Vector3f(2.0f, radius + 1.0f, 0.0f), made);
    CharacterController* controller = static_cast<CharacterController*>(
        Object::Produce(kClassIDCharacterController, 0, kMemBaseObject, kCreateObjectDefault));
    FuzzReadComponentFields(*controller, colliderData, colliderSize);
    walker.AddComponentInternal(controller);
    extras.push_back(controller->GetInstanceID());
    // The cloth hangs off a skinned sheet of its own.
    std::vector<Vector3f> sheetPoints;
    Mesh* sheet = MakeClothSheet(sheetPoints);
    Velto::GameObject& draped = MakeGameObject(Vector3f(0.0f, 5.0f, 0.0f), made);
    SkinnedMeshRenderer* skinned = static_cast<SkinnedMeshRenderer*>(
        Object::Produce(kClassIDSkinnedMeshRenderer, 0, kMemBaseObject, kCreateObjectDefault));
    draped.AddComponentInternal(skinned);
    skinned->SetMesh(sheet);
    Velto::Cloth* cloth
        = static_cast<Velto::Cloth*>(Object::Produce(kClassIDCloth, 0, kMemBaseObject, kCreateObjectDefault));
    FuzzReadComponentFields(*cloth, colliderData, colliderSize);
    draped.AddComponentInternal(cloth);
    cloth->AwakeFromLoad(kDidLoadFromDisk);
    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    Time().SetDeltaTimeHack(1.0f / 60.0f);

    for (int step = 0; step < kSteps; ++step)
    {
        controller->Move(Vector3f(-0.5f, -0.2f, 0.05f));
        wheel->SetMotorTorque(50.0f);
        wheel->SetSteerAngle(10.0f * step);
        if (push->GetEnabled())
            push->FixedUpdate();
        manager->FixedUpdate();
        manager->Update();
        manager->ResetInterpolatedTransformPosition();
        std::vector<Vector3f> drawn = sheetPoints;
        std::vector<Vector3f> normals(drawn.size(), Vector3f(0.0f, 1.0f, 0.0f));
        cloth->SetUpSkinnedBuffers(drawn.data(), nullptr, nullptr, sizeof(Vector3f));
        cloth->SetUpSkinnedBuffers(drawn.data(), normals.data(), nullptr, sizeof(Vector3f));
        cloth->LateUpdate();
        manager->SkinnedClothUpdate();
    }
    SetIsWorldPlaying(wasPlaying);
    if (body->GetActor() != nullptr && !IsFinitePose(body->GetActor()->getGlobalPose()))
        std::abort();
    if (!ClothParticlesAreFinite(*cloth))
        std::abort();
    DestroyComponent(cloth);
    DestroyComponent(skinned);
    DestroySingleObject(sheet);
    PhysicsManager::ReleaseClothingScene();

    // A joint that broke in a step was destroyed by the manager already.
    for (auto it = extras.rbegin(); it != extras.rend(); ++it)
        if (Object* alive = InstanceIDToObject(*it))
            DestroyComponent(static_cast<Velto::Component*>(alive));
    DestroyComponent(body);
    DestroyComponent(sphere);
    DestroyComponent(floor);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
    {
        if (Velto::Component* component = dynamic_cast<Velto::Component*>(*it))
            RemoveComponentFromGameObjectInternal(*component);
        DestroySingleObject(*it);
    }
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    DestroySingleObject(manager);
    return 0;
}
