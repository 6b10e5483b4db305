#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"

#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

void ParticleSystemTest::SetUp()
{
    PrepareManagerContextForTests();
    m_SavedSlots = gPlayerLoopCallbacks;
    m_Nodes.reset(new SceneNodeFactory());
    m_HadManager = ParticleSystem::HasManager();
    if (m_HadManager)
        ParticleSystem::CleanupClass();
    Velto::GameObject::InitializeMessageIdentifiers();
    ParticleSystem::InitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    m_WasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, m_Time);
    SetDeltaTime(0.1f);
}

void ParticleSystemTest::TearDown()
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
    m_SystemNodes.clear();
    m_Nodes.reset();
    ParticleSystem::CleanupClass();
    if (m_HadManager)
        ParticleSystem::InitializeClass();
    SetManagerPtrInContext(kTimeManager, m_PreviousTime);
    DestroySingleObject(m_Time);
    SetIsWorldPlaying(m_WasPlaying);
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    gPlayerLoopCallbacks = m_SavedSlots;
}

ParticleSystem& ParticleSystemTest::MakeSystem(const char* name)
{
    TestSceneNode node = m_Nodes->Make(name);
    node.gameObject->Activate();
    m_SystemNodes.push_back(node);
    return Attach<ParticleSystem>(m_SystemNodes.back());
}

TestSceneNode& ParticleSystemTest::NodeOf(const ParticleSystem& system)
{
    for (TestSceneNode& node : m_SystemNodes)
        if (node.gameObject == system.GetGameObjectPtr())
            return node;
    return m_SystemNodes.front();
}

Velto::Component& ParticleSystemTest::AttachComponent(TestSceneNode& node, Velto::Component* component)
{
    Object::AllocateAndAssignInstanceID(component);
    m_Components.push_back(component);
    node.gameObject->AddComponentInternal(component);
    return *component;
}

void ParticleSystemTest::RunFrame(float deltaTime)
{
    SetDeltaTime(deltaTime);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

void ParticleSystemTest::SetDeltaTime(float deltaTime)
{
    m_Delta = deltaTime;
    // The delta setter keeps a small minimum; a repeated time gives an exact 0.
    if (deltaTime == 0.0f)
    {
        m_Time->SetTime(m_Time->GetCurTime());
        m_Time->SetTime(m_Time->GetCurTime());
    }
    else
        m_Time->SetDeltaTimeHack(deltaTime);
}

void ParticleSystemTest::SetCurrentTime(double time)
{
    m_Time->SetTime(time);
    SetDeltaTime(m_Delta);
}

void MakeQuiet(ParticleSystem& system)
{
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
    system.GetInitialModule().startLifetime.SetScalar(1.0f);
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
}

StrippedPhysicsScope::StrippedPhysicsScope()
    : m_Saved(GetIPhysics())
{
    SetIPhysics(nullptr);
    InitialModule::ResetStrippedPhysicsWarningForTests();
}

StrippedPhysicsScope::~StrippedPhysicsScope()
{
    SetIPhysics(m_Saved);
}
