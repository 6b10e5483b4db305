// The 2D physics settings, a rigid body and the box, circle and edge colliders read from outside
// bytes through the safe reader, awakened in the 2D world and stepped once. Input: the settings'
// byte count (16 bits, big-endian) and fields, then the same for the rigid body, the box and the
// circle, then the edge collider's fields. Every input loads, clamps or leaves a collider without
// fixtures; the step never crashes and never trips a library assertion.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

#include <algorithm>
#include <vector>

namespace
{
// The component's link to its game object is the scene's business, not the stored fields'.
const TransferInstructionFlags kFields2DOnly = kDontReadObjectsFromDiskBeforeWriting;

void ReadFields2D(Object& object, const uint8_t* data, size_t size)
{
    TypeTree tree;
    GenerateTypeTree(object, &tree, kFields2DOnly);
    FuzzReadObjectSafe(object, tree, data, size, kFields2DOnly);
    object.CheckConsistency();
}

// A 16-bit big-endian length, cut to what is left of the input.
size_t TakeLength2D(FuzzInput& input)
{
    const size_t high = input.TakeByte();
    const size_t low = input.TakeByte();
    return std::min((high << 8) | low, input.RestSize());
}

// One piece of the input: its bytes, and the input moved past them.
struct FuzzPiece
{
    const uint8_t* data;
    size_t size;
};

FuzzPiece TakePiece(FuzzInput& input)
{
    const size_t size = TakeLength2D(input);
    FuzzPiece piece { input.Rest(), size };
    input = FuzzInput(input.Rest() + size, input.RestSize() - size);
    return piece;
}

template<class T>
T* Produce2D()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

const int kMaxFuzzIterations = 64;

void Ensure2DWorld()
{
    static bool s_Ready = false;
    if (s_Ready)
        return;
    s_Ready = true;
    if (GetTimeManagerPtr() == nullptr)
        SetManagerPtrInContext(kTimeManager, Produce2D<TimeManager>());
    // The module's initialisation publishes the manager; a program that did not run it gets one here.
    if (GetPhysicsManager2D() == nullptr)
    {
        CleanupPhysicsManager2D();
        if (GetIPhysics2D() == nullptr)
            SetIPhysics2D(VELTO_NEW(Physics2DManager, kMemPhysics2D)());
        InitializePhysicsManager2D();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    Ensure2DWorld();
    if (GetPhysicsManager2D() == nullptr)
        return 0;
    FuzzInput input(data, size);
    const FuzzPiece settingsBytes = TakePiece(input);
    const FuzzPiece bodyBytes = TakePiece(input);
    const FuzzPiece boxBytes = TakePiece(input);
    const FuzzPiece circleBytes = TakePiece(input);
    const FuzzPiece edgeBytes { input.Rest(), input.RestSize() };

    Physics2DSettings* settings = Produce2D<Physics2DSettings>();
    settings->Reset();
    ReadFields2D(*settings, settingsBytes.data, settingsBytes.size);
    SetManagerPtrInContext(kPhysics2DSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);
    // Iteration counts are the game's own choice and have no ceiling; read from random bytes they
    // run to billions, one step then taking minutes without finding anything more.
    settings->SetVelocityIterations(std::min(settings->GetVelocityIterations(), kMaxFuzzIterations));
    settings->SetPositionIterations(std::min(settings->GetPositionIterations(), kMaxFuzzIterations));

    Velto::GameObject& ground = MakeActiveGameObject(Vector3f(0.0f, -1.0f, 0.0f));
    BoxCollider2D* floor = Produce2D<BoxCollider2D>();
    floor->Reset();
    floor->SetSize(Vector2f(20.0f, 1.0f));
    ground.AddComponentInternal(floor);

    Velto::GameObject& thing = MakeActiveGameObject(Vector3f(0.0f, 1.0f, 0.0f));
    Rigidbody2D* body = Produce2D<Rigidbody2D>();
    body->Reset();
    ReadFields2D(*body, bodyBytes.data, bodyBytes.size);
    thing.AddComponentInternal(body);
    std::vector<Velto::Component*> colliders;
    BoxCollider2D* box = Produce2D<BoxCollider2D>();
    box->Reset();
    ReadFields2D(*box, boxBytes.data, boxBytes.size);
    CircleCollider2D* circle = Produce2D<CircleCollider2D>();
    circle->Reset();
    ReadFields2D(*circle, circleBytes.data, circleBytes.size);
    EdgeCollider2D* edge = Produce2D<EdgeCollider2D>();
    edge->Reset();
    ReadFields2D(*edge, edgeBytes.data, edgeBytes.size);
    for (Velto::Component* collider : { static_cast<Velto::Component*>(box), static_cast<Velto::Component*>(circle),
             static_cast<Velto::Component*>(edge) })
    {
        thing.AddComponentInternal(collider);
        colliders.push_back(collider);
    }

    GetPhysicsManager2D()->FixedUpdate();
    GetPhysicsManager2D()->DynamicUpdate();

    for (auto it = colliders.rbegin(); it != colliders.rend(); ++it)
    {
        RemoveComponentFromGameObjectInternal(**it);
        DestroySingleObject(*it);
    }
    for (Velto::Component* component : { static_cast<Velto::Component*>(body), static_cast<Velto::Component*>(floor) })
    {
        RemoveComponentFromGameObjectInternal(*component);
        DestroySingleObject(component);
    }
    for (Velto::GameObject* gameObject : { &thing, &ground })
    {
        Velto::Transform* transform = gameObject->QueryComponentTransform();
        RemoveComponentFromGameObjectInternal(*transform);
        DestroySingleObject(transform);
        DestroySingleObject(gameObject);
    }
    SetManagerPtrInContext(kPhysics2DSettings, nullptr);
    settings->Reset();
    DestroySingleObject(settings);
    return 0;
}
