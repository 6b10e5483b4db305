#include "Tests/Modules/AI/NavMeshComponentTestSupport.h"

#include "Modules/AI/NavMeshAgent.h"
#include "Modules/AI/NavMeshObstacle.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"

void NavMeshComponentTest::SetUp()
{
    NavMeshManagerTest::SetUp();
    // The node factory sets up the scene classes and a message table of its own; the components'
    // handlers go into a table made after it.
    m_Nodes.reset(new SceneNodeFactory());
    Velto::GameObject::InitializeMessageIdentifiers();
    NavMeshAgent::InitializeClass();
    NavMeshObstacle::InitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    m_WasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    m_Time->SetDeltaTimeHack(kFrame);
    SetManagerPtrInContext(kTimeManager, m_Time);
}

void NavMeshComponentTest::TearDown()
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
    m_Nodes.reset();
    SetManagerPtrInContext(kTimeManager, m_PreviousTime);
    DestroySingleObject(m_Time);
    SetIsWorldPlaying(m_WasPlaying);
    // The table goes back to one without the components' handlers, as later tests expect.
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    NavMeshManagerTest::TearDown();
}

TestSceneNode NavMeshComponentTest::MakeNode(const char* name)
{
    TestSceneNode node = m_Nodes->Make(name);
    node.gameObject->Activate();
    return node;
}

Velto::Component& NavMeshComponentTest::AttachComponent(TestSceneNode& node, Velto::Component* component)
{
    Object::AllocateAndAssignInstanceID(component);
    m_Components.push_back(component);
    node.gameObject->AddComponentInternal(component);
    return *component;
}

NavMeshObstacle& NavMeshComponentTest::MakeObstacle(const Vector3f& position, TestSceneNode* nodeOut)
{
    TestSceneNode node = MakeNode("obstacle");
    node.transform->SetPosition(position);
    NavMeshObstacle& obstacle = Attach<NavMeshObstacle>(node);
    obstacle.AwakeFromLoad(kDefaultAwakeFromLoad);
    if (nodeOut)
        *nodeOut = node;
    return obstacle;
}

void NavMeshComponentTest::MoveObstacle(TestSceneNode& node, NavMeshObstacle& obstacle, const Vector3f& position)
{
    node.transform->SetPosition(position);
    obstacle.OnTransformChanged(1);
}
