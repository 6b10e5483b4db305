#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingLogCallback.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{
MonoObject* StaticValue(const char* name, const char* className = "Statics")
{
    MonoClass* statics = TestScriptClass(className);
    MonoObject* value = nullptr;
    mono_field_static_get_value(
        mono_class_vtable(mono_domain_get(), statics), mono_class_get_field_from_name(statics, name), &value);
    return value;
}

void Collect(MonoObject** objects, int count, void* userData)
{
    std::vector<MonoObject*>& reported = *static_cast<std::vector<MonoObject*>*>(userData);
    reported.insert(reported.end(), objects, objects + count);
}

std::vector<MonoObject*> ReachableFromStatics(MonoClass* filter)
{
    std::vector<MonoObject*> reported;
    LivenessState* state = mono_velto_liveness_calculation_begin(filter, 0, &Collect, &reported);
    mono_velto_liveness_calculation_from_statics(state);
    mono_velto_liveness_calculation_end(state);
    return reported;
}

int CountOf(const std::vector<MonoObject*>& objects, MonoObject* object)
{
    return static_cast<int>(std::count(objects.begin(), objects.end(), object));
}

MonoObject* HeldBy(MonoObject* holder)
{
    MonoObject* held = nullptr;
    mono_field_get_value(holder, mono_class_get_field_from_name(mono_object_get_class(holder), "held"), &held);
    return held;
}
} // namespace

TEST(ScriptingObjects, WrapperIsMadeOnceAndNamesItsObject)
{
    ASSERT_TRUE(MonoStarted());
    Object* object = Object::Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, object);
    MonoObject* first = Scripting::ScriptingWrapperFor(object);
    MonoObject* second = Scripting::ScriptingWrapperFor(object);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(object->GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(first));
    EXPECT_EQ(object, Scripting::GetCachedPtrFromScriptingWrapper(first));
    EXPECT_EQ(TestMonoManager().ClassIDToScriptingClass(kClassIDGameObject), mono_object_get_class(first));
    EXPECT_EQ(first, Scripting::GetScriptingWrapperForInstanceID(object->GetInstanceID()));
    EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(nullptr));
    DestroySingleObject(object);
}

TEST(ScriptingLiveness, AnObjectReachableTwiceIsReportedOnceAndStringsAreNotFollowed)
{
    ASSERT_TRUE(MonoStarted());
    CallTestScript("Statics", "Fill");
    MonoObject* shared = StaticValue("First");
    MonoObject* text = StaticValue("Text");
    MonoObject* outer = StaticValue("Chain");
    ASSERT_NE(nullptr, shared);
    ASSERT_EQ(shared, StaticValue("Second"));
    MonoObject* inner = HeldBy(outer);
    MonoObject* innermost = HeldBy(inner);

    const std::vector<MonoObject*> everything = ReachableFromStatics(mono_get_object_class());
    EXPECT_EQ(1, CountOf(everything, shared));
    EXPECT_EQ(0, CountOf(everything, text));
    EXPECT_EQ(1, CountOf(everything, outer));
    EXPECT_EQ(1, CountOf(everything, innermost));

    // With a filter class only its instances and its subclasses' instances are reported.
    const std::vector<MonoObject*> assets = ReachableFromStatics(TestScriptClass("UserAsset"));
    EXPECT_EQ(1, CountOf(assets, shared));
    EXPECT_EQ(1, CountOf(assets, innermost));
    EXPECT_EQ(0, CountOf(assets, text));
    EXPECT_EQ(0, CountOf(assets, outer));
    EXPECT_EQ(0, CountOf(assets, inner));
    CallTestScript("Statics", "Clear");
}

// A root is reported only when a reference reaches it again.
TEST(ScriptingLiveness, FromARootReportsWhatItReaches)
{
    ASSERT_TRUE(MonoStarted());
    CallTestScript("Statics", "Fill");
    MonoObject* outer = StaticValue("Chain");
    std::vector<MonoObject*> reported;
    LivenessState* state = mono_velto_liveness_calculation_begin(nullptr, 0, &Collect, &reported);
    mono_velto_liveness_calculation_from_root(outer, state);
    mono_velto_liveness_calculation_end(state);
    EXPECT_EQ(0, CountOf(reported, outer));
    EXPECT_EQ(1, CountOf(reported, HeldBy(outer)));
    EXPECT_EQ(1, CountOf(reported, HeldBy(HeldBy(outer))));
    CallTestScript("Statics", "Clear");
}

// The unused-asset collector hears of every engine object a static still reaches.
TEST(ScriptingLiveness, TheCollectorsProviderMarksWrappersHeldByStatics)
{
    ASSERT_TRUE(MonoStarted());
    ManagedLivenessProvider* provider = GetManagedLivenessProvider();
    ASSERT_NE(nullptr, provider);
    Object* object = Object::Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault);
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(object);
    ASSERT_NE(nullptr, wrapper);
    MonoClass* statics = TestScriptClass("Statics");
    mono_field_static_set_value(
        mono_class_vtable(mono_domain_get(), statics), mono_class_get_field_from_name(statics, "First"), wrapper);

    std::set<int> marked;
    provider->BeginLivenessCalculation(
        [](int instanceID, void* userData) { static_cast<std::set<int>*>(userData)->insert(instanceID); }, &marked);
    provider->CalculateLivenessFromStatics();
    provider->EndLivenessCalculation();
    EXPECT_EQ(1u, marked.count(object->GetInstanceID()));

    CallTestScript("Statics", "Clear");
    DestroySingleObject(object);
}

// Imports resolve only through the plug-in lookup, whatever lies in the folders.
TEST(ScriptingImports, AnImportWithoutPluginFailsThoughTheLibraryExists)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("DllNotFoundException", CallTestScriptForString("Natives", "CallImport"));
    EXPECT_EQ("42", CallTestScriptForString("Natives", "CallPlugin"));
}

namespace
{
std::vector<std::string> s_RegistrationOrder;

void RecordRegistrar(const char* group)
{
    s_RegistrationOrder.push_back(group);
}

int Natives_TestAnswer()
{
    return 42;
}

void RegisterTestModuleCalls()
{
    s_RegistrationOrder.push_back("module");
    scripting_add_internal_call("TestScripts.Natives::TestAnswer", reinterpret_cast<const void*>(&Natives_TestAnswer));
}
} // namespace

TEST(InternalCallRegistration, CoreRegistrarsRunInOrderThenTheModules)
{
    ASSERT_TRUE(MonoStarted());
    ModuleManager& modules = ModuleManager::Get();
    ASSERT_TRUE(modules.IsLoaded());
    CallbackArray& moduleCalls = modules.GetRegisterInternalCallsCallbacks();
    moduleCalls.Register(&RegisterTestModuleCalls);
    const uint32_t callbacks = moduleCalls.GetCount();

    s_RegistrationOrder.clear();
    SetRegistrarObserver(&RecordRegistrar);
    RegisterAllInternalCalls();
    SetRegistrarObserver(nullptr);
    moduleCalls.Unregister(&RegisterTestModuleCalls);

    // 59 core entries (CrashReporter 4th and again 8th, before Gradient), then the module.
    ASSERT_EQ(60u, s_RegistrationOrder.size());
    EXPECT_EQ("BaseClass", s_RegistrationOrder[0]);
    EXPECT_EQ("CrashReporter", s_RegistrationOrder[3]);
    EXPECT_EQ("CrashReporter", s_RegistrationOrder[7]);
    EXPECT_EQ("Gradient", s_RegistrationOrder[8]);
    EXPECT_EQ("VeltoEngineApplication", s_RegistrationOrder[38]);
    EXPECT_EQ("Utils", s_RegistrationOrder[53]);
    EXPECT_EQ("SceneManager", s_RegistrationOrder[58]);
    EXPECT_EQ("module", s_RegistrationOrder[59]);
    // The modules registered once, at start-up: nothing added callbacks again.
    EXPECT_EQ(callbacks, moduleCalls.GetCount() + 1);
    EXPECT_EQ(42, MonoObjectToInt(CallTestScript("Natives", "CallTestAnswer")));
}

TEST(ScriptingLogCallback, ManagedHandlersHearTheEngineLog)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_FALSE(IsManagedLogCallbackDefined());
    CallTestScript("LogListener", "Listen");
    EXPECT_TRUE(IsManagedLogCallbackDefined());
    {
        ConsoleCapture console;
        LogString("heard by managed code");
    }
    EXPECT_EQ("heard by managed code|3", MonoStringToCppChecked(StaticValue("Last", "LogListener")));
    CallTestScript("LogListener", "Stop");
    EXPECT_FALSE(IsManagedLogCallbackDefined());
}

TEST(ScriptingEngineClasses, TheDeveloperConsolesScriptIsABehaviourOfTheEngine)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* console = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "DeveloperConsole");
    ASSERT_NE(nullptr, console);
    EXPECT_TRUE(mono_class_is_subclass_of(
        console, mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "MonoBehaviour"), false));
}
