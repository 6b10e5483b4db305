// Script assets made by scripts: by class name, by type, and around an instance made with `new`.
#include "Runtime/Mono/ScriptableObjectCreation.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/TrackedReference.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class ScriptableObjectCreationTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        for (int instanceID : m_Made)
            DestroySingleObject(Object::IDToPointer(instanceID));
        ScriptComponentTest::TearDown();
    }
    // The engine object behind a managed instance the creation returned; remembered for clean-up.
    MonoBehaviour* BehaviourOf(MonoObject* instance)
    {
        const int instanceID = instance != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(instance) : 0;
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            return nullptr;
        m_Made.push_back(instanceID);
        return dynamic_pptr_cast<MonoBehaviour>(object);
    }
    MonoScript* MakeScript(MonoClass* klass)
    {
        MonoScript* script = CreateMonoScriptFromScriptingType(klass);
        m_Made.push_back(script->GetInstanceID());
        return script;
    }

    std::vector<int> m_Made;
};
} // namespace

TEST_F(ScriptableObjectCreationTest, ByNameNeedsAScriptAssetClassThatHasAScript)
{
    ASSERT_TRUE(MonoStarted());
    {
        ConsoleCapture console;
        EXPECT_EQ(Scripting::CreateScriptableObject("UserAsset"), nullptr);
        EXPECT_TRUE(
            console.Logged("Instance of UserAsset couldn't be created because there is no script with that name."));
    }
    MakeScript(TestScriptClassIn("TestScripts", "LifeCycle"));
    {
        ConsoleCapture console;
        EXPECT_EQ(Scripting::CreateScriptableObject("LifeCycle"), nullptr);
        EXPECT_TRUE(console.Logged(
            "Instance of LifeCycle couldn't be created. The the script class needs to derive from ScriptableObject."));
    }

    MonoClass* asset = TestScriptClass("UserAsset");
    MakeScript(asset);
    MonoObject* instance = Scripting::CreateScriptableObject("UserAsset");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(scripting_object_get_class(instance), asset);
    MonoBehaviour* behaviour = BehaviourOf(instance);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(behaviour->IsScriptableObject());
    EXPECT_EQ(behaviour->GetInstance(), instance);
}

TEST_F(ScriptableObjectCreationTest, ByTypeNeedsNoScriptAndANullTypeMakesNothing)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ(Scripting::CreateScriptableObjectWithType(nullptr, true), nullptr);
    MonoClass* derived = TestScriptClass("DerivedUserAsset");
    for (bool applyDefaults : { false, true })
    {
        MonoObject* instance
            = Scripting::CreateScriptableObjectWithType(scripting_class_get_object(derived), applyDefaults);
        ASSERT_NE(instance, nullptr) << applyDefaults;
        EXPECT_EQ(scripting_object_get_class(instance), derived);
        MonoBehaviour* behaviour = BehaviourOf(instance);
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->GetClass(), derived);
    }
}

TEST_F(ScriptableObjectCreationTest, AnInstanceMadeWithNewIsBoundOnceWithAWarning)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* asset = TestScriptClass("UserAsset");
    MonoObject* made = mono_object_new(mono_domain_get(), asset);
    ASSERT_NE(made, nullptr);
    ConsoleCapture console;
    Scripting::CreateEngineScriptableObject(made);
    EXPECT_TRUE(console.Logged("TestScripts.UserAsset must be instantiated using the ScriptableObject.CreateInstance "
                               "method instead of new UserAsset."));
    MonoBehaviour* behaviour = BehaviourOf(made);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetInstance(), made);

    console.Clear();
    Scripting::CreateEngineScriptableObject(made);
    EXPECT_EQ(console.Get(), "");
}

TEST_F(ScriptableObjectCreationTest, ATrackedReferenceMakesItsManagedObjectOnceAndPointsItBack)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* klass = TestScriptClass("TrackedState");
    EXPECT_EQ(Scripting::TrackedReferenceBaseToScriptingObjectImpl(nullptr, klass), nullptr);

    TrackedReferenceBase reference;
    MonoObject* made = Scripting::TrackedReferenceBaseToScriptingObjectImpl(&reference, klass);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(reference.m_MonoObjectReference, 0);
    EXPECT_EQ(scripting_object_get_class(made), klass);
    void* back = nullptr;
    mono_field_get_value(made, mono_class_get_field_from_name(klass, "m_Ptr"), &back);
    EXPECT_EQ(back, &reference);
    EXPECT_EQ(Scripting::TrackedReferenceBaseToScriptingObjectImpl(&reference, klass), made);
    scripting_gchandle_free(static_cast<uint32_t>(reference.m_MonoObjectReference));
}
