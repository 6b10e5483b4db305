// The 2D physics settings, a rigid body and the box, circle and edge colliders read from outside
// bytes through the safe reader, awakened in the 2D world and stepped once. Input: the settings'
// byte count (16 bits, big-endian) and fields, then the same for the rigid body, the box and the
// circle, then the edge collider's fields. The last bytes are also read as a polygon collider, as
// each joint (connected to a second body) and as each effector on a second object. Every input
// loads, clamps or leaves a collider without fixtures or a joint without a library joint; the step
// never crashes, never hangs in the decomposition and never trips a library assertion.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Physics2D/AreaEffector2D.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/BuoyancyEffector2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/ConstantForce2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/FixedJoint2D.h"
#include "Modules/Physics2D/FrictionJoint2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PlatformEffector2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/RelativeJoint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SliderJoint2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Modules/Physics2D/TargetJoint2D.h"
#include "Modules/Physics2D/WheelJoint2D.h"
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

template<class T>
Velto::Component* ReadComponent2D(const FuzzPiece& bytes)
{
    T* component = Produce2D<T>();
    component->Reset();
    ReadFields2D(*component, bytes.data, bytes.size);
    return component;
}

// The joints, each connected to the second body (the target joint refuses and keeps the ground).
void AddJoints2D(
    Velto::GameObject& owner, Rigidbody2D& other, const FuzzPiece& bytes, std::vector<Velto::Component*>& added)
{
    Velto::Component* joints[] = { ReadComponent2D<DistanceJoint2D>(bytes), ReadComponent2D<FrictionJoint2D>(bytes),
        ReadComponent2D<HingeJoint2D>(bytes), ReadComponent2D<RelativeJoint2D>(bytes),
        ReadComponent2D<SliderJoint2D>(bytes), ReadComponent2D<SpringJoint2D>(bytes),
        ReadComponent2D<TargetJoint2D>(bytes), ReadComponent2D<FixedJoint2D>(bytes),
        ReadComponent2D<WheelJoint2D>(bytes) };
    for (Velto::Component* component : joints)
    {
        Joint2D* joint = static_cast<Joint2D*>(component);
        if (joint->UseConnectedBody())
            joint->SetConnectedBody(PPtr<Rigidbody2D>(other.GetInstanceID()));
        owner.AddComponentInternal(joint);
        added.push_back(joint);
    }
}

// One effector of each kind, each on its own object over a collider it uses.
void AddEffectors2D(
    const FuzzPiece& bytes, std::vector<Velto::Component*>& added, std::vector<Velto::GameObject*>& objects)
{
    Velto::Component* effectors[] = { ReadComponent2D<AreaEffector2D>(bytes),
        ReadComponent2D<BuoyancyEffector2D>(bytes), ReadComponent2D<PointEffector2D>(bytes),
        ReadComponent2D<PlatformEffector2D>(bytes), ReadComponent2D<SurfaceEffector2D>(bytes) };
    bool trigger = true;
    for (Velto::Component* effector : effectors)
    {
        Velto::GameObject& holder = MakeActiveGameObject(Vector3f(0.0f, 0.5f, 0.0f));
        BoxCollider2D* area = Produce2D<BoxCollider2D>();
        area->Reset();
        area->SetSize(Vector2f(4.0f, 4.0f));
        area->SetIsTrigger(trigger);
        area->SetUsedByEffector(true);
        trigger = !trigger;
        holder.AddComponentInternal(area);
        holder.AddComponentInternal(effector);
        added.push_back(effector);
        added.push_back(area);
        objects.push_back(&holder);
    }
}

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
    FuzzBeginInput();
    FuzzInput input(data, size);
    const FuzzPiece settingsBytes = TakePiece(input);
    const FuzzPiece bodyBytes = TakePiece(input);
    const FuzzPiece boxBytes = TakePiece(input);
    const FuzzPiece circleBytes = TakePiece(input);
    const FuzzPiece edgeBytes { input.Rest(), input.RestSize() };

    Physics2DSettings* settings = Produce2D<Physics2DSettings>();
    settings->Reset();
    ReadFields2D(*settings, settingsBytes.data, settingsBytes.size);
    // The solver's work is its iteration counts times the constraints: counts up to 2^31 from the
    // bytes make one step with the nine joints run for hours without being wrong, so they are capped.
    settings->SetVelocityIterations(std::min(settings->GetVelocityIterations(), 64));
    settings->SetPositionIterations(std::min(settings->GetPositionIterations(), 64));
    SetManagerPtrInContext(kPhysics2DSettings, settings);
    settings->AwakeFromLoad(kDidLoadFromDisk);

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
             static_cast<Velto::Component*>(edge), ReadComponent2D<PolygonCollider2D>(edgeBytes) })
    {
        thing.AddComponentInternal(collider);
        colliders.push_back(collider);
    }

    // A second body for the joints, and the effectors on objects of their own.
    Velto::GameObject& partner = MakeActiveGameObject(Vector3f(1.5f, 1.0f, 0.0f));
    Rigidbody2D* partnerBody = Produce2D<Rigidbody2D>();
    partnerBody->Reset();
    partner.AddComponentInternal(partnerBody);
    std::vector<Velto::Component*> extras;
    std::vector<Velto::GameObject*> extraObjects { &partner };
    AddJoints2D(thing, *partnerBody, edgeBytes, extras);
    Velto::Component* force = ReadComponent2D<ConstantForce2D>(edgeBytes);
    thing.AddComponentInternal(force);
    extras.push_back(force);
    AddEffectors2D(edgeBytes, extras, extraObjects);

    // In reverse order, as the clean-up walks them.
    std::vector<int> extraIDs;
    for (auto it = extras.rbegin(); it != extras.rend(); ++it)
        extraIDs.push_back((*it)->GetInstanceID());

    GetPhysicsManager2D()->FixedUpdate();
    GetPhysicsManager2D()->DynamicUpdate();

    // Joints and effectors go before the bodies and colliders they hold; a joint that broke in the
    // step was destroyed there already.
    for (auto it = extras.rbegin(); it != extras.rend(); ++it)
    {
        if (Object::IDToPointer(extraIDs[static_cast<size_t>(it - extras.rbegin())]) == nullptr)
            continue;
        RemoveComponentFromGameObjectInternal(**it);
        DestroySingleObject(*it);
    }
    RemoveComponentFromGameObjectInternal(*partnerBody);
    DestroySingleObject(partnerBody);
    for (Velto::GameObject* gameObject : extraObjects)
    {
        Velto::Transform* transform = gameObject->QueryComponentTransform();
        RemoveComponentFromGameObjectInternal(*transform);
        DestroySingleObject(transform);
        DestroySingleObject(gameObject);
    }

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
