#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

using Velto::GameObject;
using Velto::Transform;

MonoClass* TestScriptClassIn(const char* nameSpace, const char* name)
{
    MonoImage* image = TestMonoManager().GetImage(2);
    return image != nullptr ? mono_class_from_name(image, nameSpace, name) : nullptr;
}

void ScriptComponentTest::SetUp()
{
    DelayedCallFixture::SetUp();
    SetIsWorldPlaying(true);
    Recorded();
}

void ScriptComponentTest::TearDown()
{
    // The manager goes first, so pending coroutine steps end before their behaviours do.
    DestroySingleObject(m_Manager);
    m_Manager = nullptr;
    SetManagerPtrInContext(kDelayedCallManager, m_PreviousManager);
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(*it));
        if (gameObject == nullptr)
            continue;
        while (gameObject->GetComponentCount() > 0)
        {
            Velto::Component* component = gameObject->GetComponentPtrAtIndex(gameObject->GetComponentCount() - 1);
            if (Transform* transform = dynamic_cast<Transform*>(component))
            {
                while (transform->GetChildrenCount() > 0)
                    transform->GetChild(0).SetParent(nullptr);
                transform->SetParent(nullptr);
            }
            gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
            DestroySingleObject(component);
        }
        DestroySingleObject(gameObject);
    }
    m_GameObjects.clear();
    SetTimeSource(nullptr);
    Recorded();
}

GameObject* ScriptComponentTest::MakeGameObject(const char* name, bool active)
{
    GameObject* gameObject = VELTO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(gameObject);
    gameObject->Reset();
    gameObject->SetName(name);
    if (active)
        gameObject->Activate();
    m_GameObjects.push_back(gameObject->GetInstanceID());
    return gameObject;
}

Transform* ScriptComponentTest::AddTransform(GameObject& gameObject)
{
    Transform* transform = VELTO_NEW(Transform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(transform);
    transform->Reset();
    gameObject.AddComponentInternal(transform);
    return transform;
}

MonoBehaviour* ScriptComponentTest::AddScript(GameObject& gameObject, MonoClass* klass, bool enabled, bool load)
{
    MonoBehaviour* behaviour = VELTO_NEW(MonoBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(behaviour);
    if (!enabled)
        behaviour->SetEnabled(false);
    gameObject.AddComponentInternal(behaviour);
    behaviour->SetClass(klass);
    if (load)
        behaviour->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return behaviour;
}

void ScriptComponentTest::DestroyBehavioursWithoutGameObjects()
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDMonoBehaviour, behaviours);
    for (Object* behaviour : behaviours)
        if (static_cast<MonoBehaviour*>(behaviour)->GetGameObjectPtr() == nullptr)
            DestroySingleObject(behaviour);
}

std::string ScriptComponentTest::Recorded()
{
    return CallTestScriptForString("Recorder", "Take");
}

void ScriptComponentTest::Frame()
{
    m_Clock.m_Frame += 0.02;
    ++m_Clock.m_FrameCount;
    GetBehaviourManager().Update();
    m_Manager->Update(DelayedCallManager::kDelayedCallFrame);
    GetLateBehaviourManager().Update();
    m_Manager->Update(DelayedCallManager::kDelayedCallFrame);
}

void ScriptComponentTest::FixedStep()
{
    m_Clock.m_Fixed += 0.02;
    m_Clock.m_InFixedStep = true;
    GetFixedBehaviourManager().Update();
    m_Manager->Update(DelayedCallManager::kDelayedCallFixedStep);
    m_Clock.m_InFixedStep = false;
}

void ScriptComponentTest::StartupPass()
{
    m_Manager->Update(DelayedCallManager::kDelayedCallStartup);
}
