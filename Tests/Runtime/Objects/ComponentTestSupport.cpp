#include "Tests/Runtime/Objects/ComponentTestSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <algorithm>

using namespace Velto;

std::vector<std::string> TestComponent::s_Events;
std::function<void(TestComponent&)> TestComponent::s_OnDeactivate;
std::function<void(TestComponent&)> TestComponent::s_OnWillDestroy;

TestComponent::~TestComponent()
{
    s_Events.push_back(std::string("Destroyed ") + Object::ClassIDToString(m_ClassID));
}

void TestComponent::Deactivate(DeactivateOperation operation)
{
    s_Events.push_back(std::string("Deactivate ") + GetClassName() + " " + std::to_string(operation));
    if (s_OnDeactivate)
        s_OnDeactivate(*this);
}

void TestComponent::WillDestroyComponent()
{
    s_Events.push_back(std::string("WillDestroy ") + GetClassName());
    if (s_OnWillDestroy)
        s_OnWillDestroy(*this);
}

void TestComponent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Component::AwakeFromLoad(mode);
    m_AwakeModes.push_back(mode);
}

namespace
{
template<int kID>
Object* ProduceTestComponent(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return VELTO_NEW(TestComponent, label)(label, mode, kID);
}

Object::FactoryFunction* TestFactoryFor(int classID)
{
    if (classID == kClassIDTransform)
        return &ProduceObjectOfClass<Transform>;
    if (classID == kClassIDRectTransform)
        return &ProduceObjectOfClass<TestRectTransform>;
    switch (classID)
    {
#define VELTO_TEST_COMPONENT_CASE(classID, name, base, flags)                                                          \
    case classID:                                                                                                      \
        return &ProduceTestComponent<classID>;
        VELTO_CLASS_TABLE(VELTO_TEST_COMPONENT_CASE)
#undef VELTO_TEST_COMPONENT_CASE
    }
    return nullptr;
}
} // namespace

ScopedComponentFactories::ScopedComponentFactories()
{
    RegisterClassTableForTests();
    // Names are constant strings, which look up the common string table.
    if (GetCommonStringTable() == nullptr)
        CommonStringTable::StaticInitialize(nullptr);
    for (int classID = 0; classID < kMaxClassID; ++classID)
    {
        Object::RTTI* record = Object::ClassIDToRTTI(classID);
        if (record == nullptr || record->isAbstract || !Object::IsDerivedFromClassID(classID, kClassIDComponent))
            continue;
        m_Saved[classID] = record->factory;
        record->factory = TestFactoryFor(classID);
    }
    TestComponent::s_Events.clear();
    TestComponent::s_OnDeactivate = nullptr;
    TestComponent::s_OnWillDestroy = nullptr;
}

ScopedComponentFactories::~ScopedComponentFactories()
{
    for (const auto& saved : m_Saved)
        Object::ClassIDToRTTI(saved.first)->factory = saved.second;
    TestComponent::s_OnDeactivate = nullptr;
    TestComponent::s_OnWillDestroy = nullptr;
}

// ---- the fake script runtime ----

FakeScriptClass& FakeScriptBehaviourBridge::Native(int classID)
{
    std::map<int, FakeScriptClass>::iterator found = m_Natives.find(classID);
    if (found != m_Natives.end())
        return found->second;
    FakeScriptClass& klass = m_Natives[classID];
    klass.name = Object::ClassIDToString(classID);
    klass.nameSpace = "VeltoEngine";
    klass.nativeClassID = classID;
    if (classID > kClassIDObject)
        klass.base = &Native(Object::GetSuperClassID(classID));
    return klass;
}

FakeScriptClass& FakeScriptBehaviourBridge::Script(const char* name, FakeScriptClass* base)
{
    FakeScriptClass& klass = m_Scripts[name];
    klass.name = name;
    klass.base = base != nullptr ? base : &Native(kClassIDMonoBehaviour);
    klass.hasRuntimeScript = true;
    klass.script.scriptClass = Ptr(klass);
    klass.script.name = klass.name.c_str();
    return klass;
}

bool FakeScriptBehaviourBridge::FindRuntimeScriptByName(const char* name, RuntimeScriptInfo& result)
{
    std::map<std::string, FakeScriptClass>::iterator found = m_Scripts.find(name);
    if (found == m_Scripts.end() || !found->second.hasRuntimeScript)
        return false;
    result = found->second.script;
    return true;
}

bool FakeScriptBehaviourBridge::FindRuntimeScriptForClass(ScriptingClassPtr scriptClass, RuntimeScriptInfo& result)
{
    if (scriptClass == nullptr || !Of(scriptClass)->hasRuntimeScript)
        return false;
    result = Of(scriptClass)->script;
    return true;
}

ScriptingClassPtr FakeScriptBehaviourBridge::ClassIDToScriptingClass(int classID)
{
    return Ptr(Native(classID));
}

bool FakeScriptBehaviourBridge::IsSameOrSubclass(ScriptingClassPtr scriptClass, ScriptingClassPtr baseClass)
{
    for (FakeScriptClass* klass = Of(scriptClass); klass != nullptr; klass = klass->base)
        if (klass == Of(baseClass))
            return true;
    return false;
}

ScriptingClassPtr FakeScriptBehaviourBridge::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr scriptClass)
{
    for (FakeScriptClass* klass = Of(scriptClass); klass != nullptr; klass = klass->base)
        if (klass->onlyOncePerGameObject)
            return Ptr(*klass);
    return nullptr;
}

void FakeScriptBehaviourBridge::GetRequiredComponents(
    ScriptingClassPtr scriptClass, dynamic_array<ScriptingClassPtr>& result)
{
    for (FakeScriptClass* klass : Of(scriptClass)->required)
        result.push_back(klass != nullptr ? Ptr(*klass) : nullptr);
}

ScriptingClassPtr FakeScriptBehaviourBridge::GetBehaviourClass(Component& behaviour)
{
    std::map<const Component*, FakeScriptClass*>::iterator found = m_Behaviours.find(&behaviour);
    return found != m_Behaviours.end() ? Ptr(*found->second) : nullptr;
}

void FakeScriptBehaviourBridge::AttachScript(Component& behaviour, ScriptingClassPtr scriptClass)
{
    m_Behaviours[&behaviour] = Of(scriptClass);
}

bool FakeScriptBehaviourBridge::IsBehaviourBeingDestroyed(Component& behaviour)
{
    return std::find(m_BeingDestroyed.begin(), m_BeingDestroyed.end(), &behaviour) != m_BeingDestroyed.end();
}

const char* FakeScriptBehaviourBridge::GetScriptFullClassName(Component& behaviour)
{
    FakeScriptClass* klass = Of(GetBehaviourClass(behaviour));
    m_FullName = klass == nullptr ? "" : klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
    return m_FullName.c_str();
}

// ---- the fixture ----

void GameObjectTest::TearDown()
{
    for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(*it));
        if (gameObject == nullptr)
            continue;
        if (!gameObject->IsDestroying())
        {
            DestroyGameObjectHierarchy(*gameObject);
            continue;
        }
        // A test that only marked the object for destruction leaves it to the low-level delete,
        // so the next test finds no game object of this one.
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = gameObject->GetComponentPtrAtIndex(0);
            gameObject->RemoveComponentAtIndex(0);
            DestroySingleObject(component);
        }
        DestroySingleObject(gameObject);
    }
    SetDisableImmediateDestruction(false);
}

GameObject& GameObjectTest::Make(const char* name)
{
    GameObject& gameObject = CreateGameObject(name, nullptr);
    m_Created.push_back(gameObject.GetInstanceID());
    return gameObject;
}

TestComponent& GameObjectTest::Attach(GameObject& gameObject, int classID)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    TestComponent* component = static_cast<TestComponent*>(object);
    AddComponentInternal(gameObject, *component);
    return *component;
}

Transform& GameObjectTest::AttachTransform(GameObject& gameObject, int classID)
{
    Transform* transform = static_cast<Transform*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    AddComponentInternal(gameObject, *transform);
    return *transform;
}

std::vector<int> GameObjectTest::ClassIDs(const GameObject& gameObject)
{
    std::vector<int> result;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        result.push_back(gameObject.GetComponentClassIDAtIndex(i));
    return result;
}
