#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Collision2D.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <algorithm>

namespace
{
void RecordPhysics2DMessage(void* receiver, int messageID, MessageData& data)
{
    Physics2DMessageReceiver& target = *static_cast<Physics2DMessageReceiver*>(receiver);
    Physics2DMessageReceiver::Received received { Velto::GameObject::GetMessageHandler().MessageIDToName(messageID),
        nullptr, false };
    if (data.type == MessageIdentifier::kCollision2DParameter)
    {
        const Collision2D* collision = data.GetData<Collision2D*>();
        received.flipped = collision->flipped;
        received.other = collision->flipped ? static_cast<Object*>(collision->colliderB)
                                            : static_cast<Object*>(collision->colliderA);
    }
    else
        received.other = data.GetData<Object*>();
    target.m_Received.push_back(received);
    if (target.m_OnMessage)
        target.m_OnMessage(received.message);
}

void RegisterPhysics2DTestHandlers()
{
    Velto::GameObject::InitializeMessageIdentifiers();
    Collider2D::RegisterMessageHandlers();
    Rigidbody2D::RegisterMessageHandlers();
    const MessageIdentifier* messages[] = { &kCollisionEnter2D, &kCollisionStay2D, &kCollisionExit2D, &kTriggerEnter2D,
        &kTriggerStay2D, &kTriggerExit2D, &kJointBreak2D };
    for (const MessageIdentifier* message : messages)
        Velto::GameObject::RegisterMessageHandler(
            Physics2DMessageReceiver::kReceiverClassID, *message, &RecordPhysics2DMessage, 0);
    Velto::GameObject::InitializeMessageHandlers();
}

template<class T>
T& AttachComponent2D(Velto::GameObject& gameObject, std::vector<Velto::Component*>& owned)
{
    T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(component);
    component->Reset();
    owned.push_back(component);
    gameObject.AddComponentInternal(component);
    return *component;
}
} // namespace

std::vector<std::string> Physics2DMessageReceiver::Names() const
{
    std::vector<std::string> names;
    for (const Received& received : m_Received)
        names.push_back(received.message);
    return names;
}

void Physics2DSceneTest::SetUp()
{
    PrepareManagerContextForTests();
    m_Nodes = new SceneNodeFactory();
    RegisterPhysics2DTestHandlers();
    m_SavedSlots = gPlayerLoopCallbacks;
    m_PreviousInterface = GetIPhysics2D();
    CleanupPhysicsManager2D();
    m_Manager = VELTO_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(m_Manager);
    InitializePhysicsManager2D();
    m_PreviousSettings = GetManagerPtrFromContext(kPhysics2DSettings);
    m_Settings = VELTO_NEW(Physics2DSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(m_Settings);
    m_Settings->Reset();
    SetManagerPtrInContext(kPhysics2DSettings, m_Settings);
    m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    m_Time->SetFixedDeltaTime(0.02f);
    SetManagerPtrInContext(kTimeManager, m_Time);
}

void Physics2DSceneTest::TearDown()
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
    // The library's tuning values go back to their defaults for the next test.
    m_Settings->Reset();
    SetManagerPtrInContext(kPhysics2DSettings, m_PreviousSettings);
    Object::EraseObjectFromMap(m_Settings->GetInstanceID());
    VELTO_DELETE(m_Settings, kMemBaseObject);
    CleanupPhysicsManager2D();
    SetIPhysics2D(m_PreviousInterface);
    VELTO_DELETE(m_Manager, kMemPhysics2D);
    gPlayerLoopCallbacks = m_SavedSlots;
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
}

TestSceneNode Physics2DSceneTest::MakeNode(const char* name, Velto::Transform* parent, const Vector3f& position)
{
    TestSceneNode node = m_Nodes->Make(name, parent);
    node.transform->SetPosition(position);
    node.gameObject->Activate();
    return node;
}

Rigidbody2D& Physics2DSceneTest::AddBody(TestSceneNode& node)
{
    Rigidbody2D& body = AttachComponent2D<Rigidbody2D>(*node.gameObject, m_Components);
    body.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return body;
}

BoxCollider2D& Physics2DSceneTest::AddBox(TestSceneNode& node, const Vector2f& size, bool trigger)
{
    BoxCollider2D& box = AttachComponent2D<BoxCollider2D>(*node.gameObject, m_Components);
    box.SetIsTrigger(trigger);
    box.SetSize(size);
    box.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return box;
}

CircleCollider2D& Physics2DSceneTest::AddCircle(TestSceneNode& node, float radius)
{
    CircleCollider2D& circle = AttachComponent2D<CircleCollider2D>(*node.gameObject, m_Components);
    circle.SetRadius(radius);
    circle.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return circle;
}

EdgeCollider2D& Physics2DSceneTest::AddEdge(TestSceneNode& node)
{
    EdgeCollider2D& edge = AttachComponent2D<EdgeCollider2D>(*node.gameObject, m_Components);
    edge.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return edge;
}

Physics2DMessageReceiver& Physics2DSceneTest::AddReceiver(TestSceneNode& node)
{
    Physics2DMessageReceiver& receiver = AttachComponent2D<Physics2DMessageReceiver>(*node.gameObject, m_Components);
    node.gameObject->SetSupportedMessagesDirty();
    return receiver;
}

void Physics2DSceneTest::DestroyComponent(Velto::Component& component)
{
    std::vector<Velto::Component*>::iterator found = std::find(m_Components.begin(), m_Components.end(), &component);
    ASSERT_NE(found, m_Components.end());
    m_Components.erase(found);
    component.MainThreadCleanup();
    RemoveComponentFromGameObjectInternal(component);
    Object::EraseObjectFromMap(component.GetInstanceID());
    Velto::Component* pointer = &component;
    VELTO_DELETE(pointer, kMemBaseObject);
}

void Physics2DSceneTest::Forget(Velto::Component* component)
{
    m_Components.erase(std::remove(m_Components.begin(), m_Components.end(), component), m_Components.end());
}

void Physics2DSceneTest::Step(int count)
{
    for (int index = 0; index < count; ++index)
        m_Manager->FixedUpdate();
}
