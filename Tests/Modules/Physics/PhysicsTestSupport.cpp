#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <algorithm>

void PhysicsKitTest::SetUp()
{
    PrepareManagerContextForTests();
    m_SavedSlots = gPlayerLoopCallbacks;
    physx::PxKitSetBackend(m_Backend);
    physx::PxKitClearCallLog();
    physx::PxKitClearScriptedReports();
    // A kit the process started already (the engine's own class initialisation) makes way for the
    // test's and comes back afterwards.
    m_KitWasStarted = physx::PxGetFoundation() != nullptr;
    if (m_KitWasStarted)
        PhysicsManager::CleanupClass();
    PhysicsManager::InitializeClass();
}

void PhysicsKitTest::TearDown()
{
    if (m_Manager != nullptr)
    {
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        DestroySingleObject(m_Manager);
        m_Manager = nullptr;
    }
    PhysicsManager::CleanupClass();
    physx::PxKitClearCallLog();
    physx::PxKitClearScriptedReports();
    physx::PxKitSetBackend(physx::PxKitBackend::kBullet);
    if (m_KitWasStarted)
        PhysicsManager::InitializeClass();
    gPlayerLoopCallbacks = m_SavedSlots;
}

PhysicsManager& PhysicsKitTest::MakeManager()
{
    Object* object = Object::Produce(kClassIDPhysicsManager, 0, kMemBaseObject, kCreateObjectDefault);
    m_Manager = static_cast<PhysicsManager*>(object);
    SetManagerPtrInContext(kPhysicsManager, m_Manager);
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return *m_Manager;
}

void PhysicsKitTest::RestartKit()
{
    PhysicsManager::CleanupClass();
    PhysicsManager::InitializeClass();
}

namespace
{
void RecordPhysicsMessage(void* receiver, int messageID, MessageData& data)
{
    PhysicsMessageReceiver& target = *static_cast<PhysicsMessageReceiver*>(receiver);
    if (messageID == kTransformChanged.messageID && !target.m_RecordTransformChanges)
        return;
    PhysicsMessageReceiver::Received received { Velto::GameObject::GetMessageHandler().MessageIDToName(messageID),
        nullptr, 0, 0, 0, Vector3f::zero, Vector3f::zero };
    if (data.type == MessageIdentifier::kCollisionParameter)
    {
        const Collision* collision = data.GetData<Collision*>();
        received.status = collision->status;
        received.reversed = collision->reversed;
        received.contacts = collision->contacts.size();
        received.impulse = collision->impulse;
        received.relativeVelocity = collision->relativeVelocity;
        received.payload = collision->reversed == 0 ? static_cast<Object*>(collision->collider1)
                                                    : static_cast<Object*>(collision->collider0);
    }
    else if (data.type == kClassIDCollider)
        received.payload = data.GetData<Object*>();
    target.m_Received.push_back(received);
    if (target.m_OnMessage)
        target.m_OnMessage(received.message);
}

// Other tests build message tables of their own: the physics handlers go back in whenever the
// table of the moment lacks them.
void EnsurePhysicsMessageHandlers()
{
    if (Velto::GameObject::HasMessageHandler())
    {
        const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
        if (kEnterTrigger.messageID >= 0 && kEnterTrigger.messageID < handler.GetMessageCount()
            && PhysicsMessageReceiver::kReceiverClassID < handler.GetClassCount()
            && kClassIDSphereCollider < handler.GetClassCount()
            && handler.HasMessageCallback(PhysicsMessageReceiver::kReceiverClassID, kEnterTrigger.messageID)
            && handler.HasMessageCallback(kClassIDSphereCollider, kTransformChanged.messageID)
            && handler.HasMessageCallback(kClassIDRigidbody, kTransformChanged.messageID))
            return;
    }
    Velto::GameObject::InitializeMessageIdentifiers();
    Collider::RegisterMessageHandlers();
    MeshCollider::RegisterMessageHandlers();
    Rigidbody::RegisterMessageHandlers();
    const MessageIdentifier* messages[] = { &kEnterTrigger, &kExitTrigger, &kStayTrigger, &kEnterContact, &kExitContact,
        &kStayContact, &kDidVelocityChange, &kTransformChanged, &kJointBreak, &kControllerColliderHit };
    for (const MessageIdentifier* message : messages)
        Velto::GameObject::RegisterMessageHandler(
            PhysicsMessageReceiver::kReceiverClassID, *message, &RecordPhysicsMessage, 0);
    Velto::GameObject::InitializeMessageHandlers();
}

template<class T>
T& AttachComponent(Velto::GameObject& gameObject, std::vector<Velto::Component*>& owned)
{
    T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(component);
    owned.push_back(component);
    gameObject.AddComponentInternal(component);
    return *component;
}
} // namespace

std::vector<std::string> PhysicsMessageReceiver::Names() const
{
    std::vector<std::string> names;
    for (const Received& received : m_Received)
        names.push_back(received.message);
    return names;
}

void PhysicsSceneTest::SetUp()
{
    PhysicsKitTest::SetUp();
    m_Nodes = new SceneNodeFactory();
    EnsurePhysicsMessageHandlers();
    m_PhysicsManager = &MakeManager();
    m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, m_Time);
}

void PhysicsSceneTest::TearDown()
{
    for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it)
    {
        Velto::Component* component = *it;
        component->MainThreadCleanup();
        RemoveComponentFromGameObjectInternal(*component);
        Object::EraseObjectFromMap(component->GetInstanceID());
        VELTO_DELETE(component, kMemBaseObject);
    }
    m_Components.clear();
    delete m_Nodes;
    m_Nodes = nullptr;
    SetManagerPtrInContext(kTimeManager, m_PreviousTime);
    DestroySingleObject(m_Time);
    // Later tests give the collider classes' ids to stand-ins of their own, which the physics
    // handlers would take for colliders: the table goes back to one without them.
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    PhysicsKitTest::TearDown();
}

TestSceneNode PhysicsSceneTest::MakeNode(const char* name, Velto::Transform* parent)
{
    TestSceneNode node = m_Nodes->Make(name, parent);
    node.gameObject->Activate();
    return node;
}

SphereCollider& PhysicsSceneTest::AddSphere(TestSceneNode& node, float radius, bool trigger)
{
    SphereCollider& sphere = AttachComponent<SphereCollider>(*node.gameObject, m_Components);
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(trigger);
    sphere.ReCreate();
    return sphere;
}

BoxCollider& PhysicsSceneTest::AddBox(TestSceneNode& node, const Vector3f& size)
{
    BoxCollider& box = AttachComponent<BoxCollider>(*node.gameObject, m_Components);
    box.SetSize(size);
    return box;
}

CapsuleCollider& PhysicsSceneTest::AddCapsule(TestSceneNode& node, float radius, float height, int direction)
{
    CapsuleCollider& capsule = AttachComponent<CapsuleCollider>(*node.gameObject, m_Components);
    capsule.SetDirection(direction);
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    return capsule;
}

Rigidbody& PhysicsSceneTest::AddBody(TestSceneNode& node)
{
    return AttachComponent<Rigidbody>(*node.gameObject, m_Components);
}

MeshCollider& PhysicsSceneTest::AddMeshCollider(TestSceneNode& node, Mesh* mesh, bool convex)
{
    MeshCollider& collider = AttachComponent<MeshCollider>(*node.gameObject, m_Components);
    collider.SetConvex(convex);
    collider.SetSharedMesh(PPtr<Mesh>(mesh));
    return collider;
}

PhysicsMessageReceiver& PhysicsSceneTest::AddReceiver(TestSceneNode& node, int mask)
{
    PhysicsMessageReceiver& receiver = AttachComponent<PhysicsMessageReceiver>(*node.gameObject, m_Components);
    receiver.m_Mask = mask;
    node.gameObject->SetSupportedMessagesDirty();
    return receiver;
}

void PhysicsSceneTest::Step()
{
    m_PhysicsManager->FixedUpdate();
}
