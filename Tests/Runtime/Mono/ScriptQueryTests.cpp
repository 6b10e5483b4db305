#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourAnimationBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Mono/ScriptingDelayedInvoke.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Velto::GameObject;
using Velto::Transform;

namespace
{
// An engine component of any class id, for the queries to find.
class TestEngineComponent : public Velto::Component
{
public:
    TestEngineComponent(MemLabelIdentifier label, ObjectCreationMode mode, ClassIDType classID)
        : Velto::Component(label, mode)
        , m_ClassID(classID)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return m_ClassID; }

private:
    ClassIDType m_ClassID;
};

MonoObject* TypeOf(MonoClass* klass)
{
    return scripting_class_get_object(klass);
}

MonoObject* EngineType(const char* name)
{
    return TypeOf(mono_class_from_name(
        GetCoreScriptingClasses().object != nullptr ? mono_class_get_image(GetCoreScriptingClasses().object) : nullptr,
        "VeltoEngine", name));
}

std::vector<Object*> Natives(MonoObject* array)
{
    std::vector<Object*> objects;
    MonoArray* items = reinterpret_cast<MonoArray*>(array);
    for (uintptr_t index = 0; items != nullptr && index < mono_array_length(items); ++index)
    {
        MonoObject* wrapper = mono_array_get(items, MonoObject*, index);
        objects.push_back(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper)));
    }
    return objects;
}

MonoString* Text(const char* text)
{
    return mono_string_new_wrapper(text);
}

class ScriptQueryTest : public ScriptComponentTest
{
protected:
    Velto::Component* AddEngineComponent(GameObject& gameObject, ClassIDType classID)
    {
        TestEngineComponent* component
            = VELTO_NEW(TestEngineComponent, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault, classID);
        Object::AllocateAndAssignInstanceID(component);
        gameObject.AddComponentInternal(component);
        return component;
    }

    MonoObject* Find(GameObject& gameObject, MonoObject* type, bool recursive = false, bool includeInactive = true,
        MonoObject* list = nullptr)
    {
        ScriptingGetComponentsArgs args;
        args.gameObject = &gameObject;
        args.type = type;
        args.recursive = recursive;
        args.includeInactive = includeInactive;
        args.resultList = list;
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }
};
} // namespace

TEST_F(ScriptQueryTest, TypesDecodeToEngineClassesScriptsAndInterfaces)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    Transform* transform = AddTransform(*gameObject);
    Velto::Component* box = AddEngineComponent(*gameObject, kClassIDBoxCollider);
    Velto::Component* sphere = AddEngineComponent(*gameObject, kClassIDSphereCollider);
    MonoBehaviour* enumerable = AddScript(*gameObject, TestScriptClass("Enumerable"));
    MonoBehaviour* derived = AddScript(*gameObject, TestScriptClass("DerivedUpdate"));

    EXPECT_EQ((std::vector<Object*> { box, sphere }), Natives(Find(*gameObject, EngineType("Collider"))));
    EXPECT_EQ((std::vector<Object*> { box }), Natives(Find(*gameObject, EngineType("BoxCollider"))));
    EXPECT_EQ((std::vector<Object*> { derived }), Natives(Find(*gameObject, TypeOf(TestScriptClass("LifeCycleBase")))));
    MonoClass* enumerableInterface = mono_class_from_name(mono_get_corlib(), "System.Collections", "IEnumerable");
    EXPECT_EQ(
        (std::vector<Object*> { transform, enumerable }), Natives(Find(*gameObject, TypeOf(enumerableInterface))));
    EXPECT_EQ(Scripting::ScriptingWrapperFor(box),
        ScriptingGetComponentsOfTypeFromGameObjectFastPath(*gameObject, EngineType("Collider")));
}

TEST_F(ScriptQueryTest, ChildSearchWithoutInactiveSkipsAnInactiveChildsWholeSubtree)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* root = MakeGameObject("Root");
    Transform* rootTransform = AddTransform(*root);
    GameObject* inactive = MakeGameObject("Inactive", false);
    Transform* inactiveTransform = AddTransform(*inactive);
    GameObject* grandchild = MakeGameObject("Grandchild");
    Transform* grandchildTransform = AddTransform(*grandchild);
    GameObject* active = MakeGameObject("Active");
    Transform* activeTransform = AddTransform(*active);
    inactiveTransform->SetParent(rootTransform);
    grandchildTransform->SetParent(inactiveTransform);
    activeTransform->SetParent(rootTransform);

    EXPECT_EQ((std::vector<Object*> { rootTransform, activeTransform }),
        Natives(Find(*root, EngineType("Transform"), true, false)));
    EXPECT_EQ((std::vector<Object*> { rootTransform, inactiveTransform, grandchildTransform, activeTransform }),
        Natives(Find(*root, EngineType("Transform"), true, true)));
}

TEST_F(ScriptQueryTest, AResultListGetsTheWrappersThenNullsAndANewVersion)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    Velto::Component* box = AddEngineComponent(*gameObject, kClassIDBoxCollider);
    int capacity = 4;
    void* arguments[] = { &capacity };
    MonoObject* list = CallTestScript("Receiver", "NewComponentList", arguments);
    ASSERT_NE(nullptr, list);
    MonoClass* listClass = mono_object_get_class(list);
    MonoArray* items = nullptr;
    mono_field_get_value(list, mono_class_get_field_from_name(listClass, "_items"), &items);
    mono_array_setref(items, 2, Scripting::ScriptingWrapperFor(box));
    int32_t version = 7;
    mono_field_set_value(list, mono_class_get_field_from_name(listClass, "_version"), &version);

    EXPECT_EQ(nullptr, Find(*gameObject, EngineType("Collider"), false, true, list));
    MonoArray* after = nullptr;
    mono_field_get_value(list, mono_class_get_field_from_name(listClass, "_items"), &after);
    EXPECT_EQ(items, after);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(box), mono_array_get(after, MonoObject*, 0));
    for (uintptr_t index = 1; index < 4; ++index)
        EXPECT_EQ(nullptr, mono_array_get(after, MonoObject*, index)) << index;
    int32_t size = 0;
    mono_field_get_value(list, mono_class_get_field_from_name(listClass, "_size"), &size);
    mono_field_get_value(list, mono_class_get_field_from_name(listClass, "_version"), &version);
    EXPECT_EQ(1, size);
    EXPECT_EQ(8, version);
}

TEST_F(ScriptQueryTest, ANullTypeRaisesInTheCallingScript)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    void* arguments[] = { Scripting::ScriptingWrapperFor(gameObject) };
    EXPECT_EQ("ArgumentException|Type cannot be null.", CallTestScriptForString("Receiver", "NullType", arguments));
}

TEST_F(ScriptQueryTest, AReceiverThatDestroysItsGameObjectStopsTheSending)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    AddScript(*gameObject, TestScriptClass("Receiver"));
    AddScript(*gameObject, TestScriptClass("Receiver"));
    EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "DestroyMine", nullptr));
    EXPECT_EQ("DestroyMine", Recorded());
    EXPECT_EQ(nullptr, Object::IDToPointer(m_GameObjects.back()));

    GameObject* other = MakeGameObject("Other");
    AddScript(*other, TestScriptClass("Receiver"));
    EXPECT_TRUE(Scripting::SendScriptingMessage(*other, "Tick", nullptr));
    EXPECT_FALSE(Scripting::SendScriptingMessage(*other, "NoSuchMethod", nullptr));
    EXPECT_EQ("Tick", Recorded());
}

TEST_F(ScriptQueryTest, InvokeRepeatRateMustBeAboveTheLimit)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("Receiver"));
    struct Case
    {
        float rate;
        const char* result;
    };
    const Case cases[] = {
        { 0.00001f, "VeltoException|Invoke repeat rate has to be larger than 0.00001F)" },
        { -1.0f, "VeltoException|Invoke repeat rate has to be larger than 0.00001F)" },
        { 0.0000101f, "scheduled" },
        { 0.0f, "scheduled" },
    };
    for (const Case& c : cases)
    {
        float rate = c.rate;
        void* arguments[] = { behaviour->GetInstance(), Text("Tick"), &rate };
        EXPECT_EQ(c.result, CallTestScriptForString("Receiver", "Repeat", arguments)) << c.rate;
    }
}

TEST_F(ScriptQueryTest, CancellingOneMethodLeavesTheOthersPending)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("Receiver"));
    Scripting::InvokeDelayed(behaviour, Text("Tick"), 0.0f, 0.0f);
    Scripting::InvokeDelayed(behaviour, Text("Tock"), 0.0f, 0.0f);
    Scripting::CancelInvoke(behaviour, Text("Tick"));
    EXPECT_FALSE(Scripting::IsInvoking(behaviour, Text("Tick")));
    EXPECT_TRUE(Scripting::IsInvoking(behaviour, Text("Tock")));
    EXPECT_TRUE(Scripting::IsInvoking(behaviour));
    Frame();
    EXPECT_EQ("Tock", Recorded());
    EXPECT_FALSE(Scripting::IsInvoking(behaviour));
}

TEST_F(ScriptQueryTest, InvokedMethodsRunOnDisabledBehavioursButNotWithoutAnInstance)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("Receiver"));
    Scripting::InvokeDelayed(behaviour, Text("Tick"), 0.0f, 0.0f);
    behaviour->SetEnabled(false);
    Frame();
    EXPECT_EQ("Tick", Recorded());
    Scripting::InvokeDelayed(behaviour, Text("Tick"), 0.0f, 0.0f);
    behaviour->SetCachedScriptingObject(nullptr);
    Frame();
    EXPECT_EQ("", Recorded());
}

TEST(TextAssets, InvalidUtf8KeepsItsSevenBitBytes)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* text;
        bool skipCheck;
        const char* stored;
    };
    const Case cases[] = {
        { "h\xE9llo", false, "hllo" },
        { "h\xC3\xA9llo", false, "h\xC3\xA9llo" },
        { "h\xE9llo", true, "h\xE9llo" },
    };
    // The check asks the runtime, which it reaches while the assembly manager is in its slot.
    Object* previous = GetManagerPtrFromContext(kMonoManager);
    SetManagerPtrInContext(kMonoManager, &TestMonoManager());
    for (const Case& c : cases)
    {
        TextAsset asset(kMemBaseObject, kCreateObjectDefault);
        EXPECT_TRUE(asset.SetScript(c.text, c.skipCheck));
        EXPECT_STREQ(c.stored, asset.GetScript().c_str()) << c.text;
        EXPECT_STREQ("", asset.GetScriptClassName().c_str());
    }
    SetManagerPtrInContext(kMonoManager, previous);
}

TEST_F(ScriptQueryTest, AnimatedEnabledFlagSwitchesTheComponent)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("LifeCycle"));
    MonoBehaviourPropertyBinding binding;
    VeltoEngine::Animation::BoundCurve bound;
    bound.targetObject = behaviour;
    struct Case
    {
        float value;
        bool enabled;
    };
    const Case cases[] = { { 0.0005f, false }, { 0.002f, true }, { 0.0f, false }, { -0.002f, true }, { NAN, false } };
    for (const Case& c : cases)
    {
        binding.SetFloatValue(bound, c.value);
        EXPECT_EQ(c.enabled, behaviour->GetEnabled()) << c.value;
        EXPECT_EQ(c.enabled ? 1.0f : 0.0f, binding.GetFloatValue(bound));
    }
    Recorded();
    VeltoEngine::Animation::GenericBinding generic;
    EXPECT_NE(0, binding.GenerateBinding("m_Enabled", false, generic));
    EXPECT_EQ(0xC50BCE51u, generic.attribute) << "the CRC-32 of \"m_Enabled\"";
    EXPECT_EQ(0, binding.GenerateBinding("m_Enabled", true, generic));
    EXPECT_EQ(0, binding.GenerateBinding("m_EnabledX", false, generic));
    EXPECT_EQ(100001, binding.BindValue(*behaviour, generic, bound));
    // Without the animation module nothing registers and nothing fails.
    ASSERT_EQ(nullptr, GetIAnimation());
    InitializeMonoBehaviourAnimationBindingInterface();
    CleanupMonoBehaviourAnimationBindingInterface();
}
