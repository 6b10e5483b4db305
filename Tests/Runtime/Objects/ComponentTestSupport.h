#pragma once

#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/ScriptBehaviourBridge.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A component stand-in for any class id derived from Component. Records what happens to it in a
// shared event log so tests can check order across components.
class TestComponent : public Velto::Component
{
public:
    TestComponent(MemLabelIdentifier label, ObjectCreationMode mode, ClassIDType classID)
        : Velto::Component(label, mode)
        , m_ClassID(classID)
    {
    }
    ~TestComponent() override;
    ClassIDType GetClassIDVirtualInternal() const override { return m_ClassID; }
    void Deactivate(Velto::DeactivateOperation operation) override;
    void WillDestroyComponent() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    bool m_Enabled = true;
    std::vector<int> m_AwakeModes;

    // "Deactivate <class> <operation>", "WillDestroy <class>", "Destroyed <class>".
    static std::vector<std::string> s_Events;
    // Run from inside the callbacks, to let a component destroy itself or others there.
    static std::function<void(TestComponent&)> s_OnDeactivate;
    static std::function<void(TestComponent&)> s_OnWillDestroy;

private:
    ClassIDType m_ClassID;
};

// A RectTransform stand-in: a Transform under class id 224.
class TestRectTransform : public Velto::Transform
{
public:
    TestRectTransform(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Transform(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDRectTransform; }
};

// While it lives, producing a class derived from Component gives a real Transform (4), a
// TestRectTransform (224) or a TestComponent (every other concrete component class). The class
// table's stand-ins are not components, so game-object tests need these; the factories are
// restored afterwards.
class ScopedComponentFactories
{
public:
    ScopedComponentFactories();
    ~ScopedComponentFactories();

private:
    std::map<int, Object::FactoryFunction*> m_Saved;
};

// A script runtime whose classes are plain records. ScriptingClassPtr values point at FakeScriptClass.
struct FakeScriptClass
{
    std::string name;
    std::string nameSpace;
    FakeScriptClass* base = nullptr;
    int nativeClassID = -1; // the native class this managed class stands for, if any
    bool hasRuntimeScript = false;
    RuntimeScriptInfo script;
    bool onlyOncePerGameObject = false; // this class is the base marked "once per game object"
    std::vector<FakeScriptClass*> required;
};

class FakeScriptBehaviourBridge : public ScriptBehaviourBridge
{
public:
    FakeScriptBehaviourBridge() { SetScriptBehaviourBridge(this); }
    ~FakeScriptBehaviourBridge() override { SetScriptBehaviourBridge(nullptr); }

    // A native class's managed class ("VeltoEngine" namespace), base chain following the registry.
    FakeScriptClass& Native(int classID);
    // A behaviour script deriving from base (null: the behaviour root class).
    FakeScriptClass& Script(const char* name, FakeScriptClass* base = nullptr);
    static ScriptingClassPtr Ptr(FakeScriptClass& klass) { return reinterpret_cast<ScriptingClassPtr>(&klass); }
    static FakeScriptClass* Of(ScriptingClassPtr klass) { return reinterpret_cast<FakeScriptClass*>(klass); }

    bool FindRuntimeScriptByName(const char* name, RuntimeScriptInfo& result) override;
    bool FindRuntimeScriptForClass(ScriptingClassPtr scriptClass, RuntimeScriptInfo& result) override;
    ScriptingClassPtr ClassIDToScriptingClass(int classID) override;
    bool IsSameOrSubclass(ScriptingClassPtr scriptClass, ScriptingClassPtr baseClass) override;
    const char* GetClassName(ScriptingClassPtr scriptClass) override { return Of(scriptClass)->name.c_str(); }
    const char* GetClassNamespace(ScriptingClassPtr scriptClass) override { return Of(scriptClass)->nameSpace.c_str(); }
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr scriptClass) override;
    void GetRequiredComponents(ScriptingClassPtr scriptClass, dynamic_array<ScriptingClassPtr>& result) override;
    ScriptingClassPtr GetBehaviourClass(Velto::Component& behaviour) override;
    void AttachScript(Velto::Component& behaviour, ScriptingClassPtr scriptClass) override;
    bool IsBehaviourBeingDestroyed(Velto::Component& behaviour) override;
    const char* GetScriptFullClassName(Velto::Component& behaviour) override;

    std::map<const Velto::Component*, FakeScriptClass*> m_Behaviours;
    std::vector<const Velto::Component*> m_BeingDestroyed;
    std::string m_FullName;

private:
    std::map<int, FakeScriptClass> m_Natives;
    std::map<std::string, FakeScriptClass> m_Scripts;
    FakeScriptClass m_BehaviourRoot;
};

#include <gtest/gtest.h>

// Game objects made by a test are destroyed with their hierarchies afterwards.
class GameObjectTest : public ::testing::Test
{
protected:
    void TearDown() override;
    // An active, empty game object.
    Velto::GameObject& Make(const char* name);
    // Appends a produced component without any check (and without awaking it).
    TestComponent& Attach(Velto::GameObject& gameObject, int classID);
    Velto::Transform& AttachTransform(Velto::GameObject& gameObject, int classID = kClassIDTransform);
    // The class ids of the game object's list, in order.
    static std::vector<int> ClassIDs(const Velto::GameObject& gameObject);
    static bool IsAlive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

    ScopedComponentFactories m_Factories;
    std::vector<int> m_Created;
};
