#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"
#include "Tests/Runtime/Mono/SecondMonoManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using Velto::GameObject;

namespace
{
MonoObject* BoxedSingle(float value)
{
    return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
}

MonoObject* BoxedDouble(double value)
{
    return mono_value_box(mono_domain_get(), mono_get_double_class(), &value);
}

// An operation that completes when the test says so.
class TestOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Done ? 1.0f : 0.0f; }
    bool m_Done = false;
};

Object* ResolveOwner(int instanceID)
{
    return Object::IDToPointer(instanceID);
}
int OwnerID(Object* owner)
{
    return owner->GetInstanceID();
}

// The wrapper borrows the operation: UnwrapOperation empties its field before the test releases
// the operation, so the wrapper's finalizer has nothing to release.
void SetOperationField(MonoObject* managed, AsyncOperation* pointer)
{
    MonoClassField* field = mono_class_get_field_from_name(GetCoreScriptingClasses().asyncOperation, "m_Ptr");
    mono_field_set_value(managed, field, &pointer);
}

MonoObject* WrapOperation(AsyncOperation& operation, MonoClass* klass)
{
    MonoObject* managed = mono_object_new(mono_domain_get(), klass);
    SetOperationField(managed, &operation);
    return managed;
}

void UnwrapOperation(MonoObject* managed)
{
    SetOperationField(managed, nullptr);
}

// A test operation in a managed request of the class given, for coroutines to yield, with the
// owner resolver the operation's callbacks need while it lives.
class YieldedOperation
{
public:
    explicit YieldedOperation(MonoClass* klass = GetCoreScriptingClasses().asyncOperation)
        : m_Operation(VELTO_NEW(TestOperation, kMemDefault)())
    {
        AsyncOperation::SetOwnerResolver(&ResolveOwner, &OwnerID);
        m_Managed = WrapOperation(*m_Operation, klass);
    }
    ~YieldedOperation()
    {
        UnwrapOperation(m_Managed);
        m_Operation->Release();
        AsyncOperation::SetOwnerResolver(nullptr, nullptr);
    }
    YieldedOperation(const YieldedOperation&) = delete;
    YieldedOperation& operator=(const YieldedOperation&) = delete;

    MonoObject* Managed() const { return m_Managed; }
    void Finish()
    {
        m_Operation->m_Done = true;
        m_Operation->InvokeCoroutine();
    }

private:
    TestOperation* m_Operation;
    MonoObject* m_Managed = nullptr;
};
} // namespace

TEST_F(ScriptComponentTest, LoadedEnabledOnActiveObjectRunsTheLifeCycleInOrder)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("LifeCycle"));
    EXPECT_EQ("Awake,OnEnable", Recorded());
    StartupPass();
    EXPECT_EQ("Main,Start", Recorded());
    FixedStep();
    EXPECT_EQ("FixedUpdate", Recorded());
    Frame();
    EXPECT_EQ("Update,LateUpdate", Recorded());
    behaviour->SetEnabled(false);
    EXPECT_EQ("OnDisable", Recorded());
}

TEST_F(ScriptComponentTest, StartRunsBeforeTheFirstUpdateWhenNoDelayedPassCameFirst)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    AddScript(*gameObject, TestScriptClass("LifeCycle"));
    Recorded();
    Frame();
    // The per-frame delayed pass after Update finds Start already run and does nothing.
    EXPECT_EQ("Main,Start,Update,LateUpdate", Recorded());
    Frame();
    EXPECT_EQ("Update,LateUpdate", Recorded());
}

TEST_F(ScriptComponentTest, DisabledBehaviourGetsOnlyAwakeUntilEnabled)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("LifeCycle"), false);
    EXPECT_EQ("Awake", Recorded());
    Frame();
    EXPECT_EQ("", Recorded());
    behaviour->SetEnabled(true);
    EXPECT_EQ("OnEnable", Recorded());
    Frame();
    EXPECT_EQ("Main,Start,Update,LateUpdate", Recorded());
}

TEST_F(ScriptComponentTest, ThrowingAwakeDisablesAndNeverEnablesOrStarts)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    ConsoleCapture capture;
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("ThrowingAwake"));
    EXPECT_NE(std::string::npos, capture.Get().find("awake failed"));
    EXPECT_FALSE(behaviour->GetEnabled());
    StartupPass();
    Frame();
    EXPECT_EQ("Awake,OnDisable", Recorded());
}

TEST_F(ScriptComponentTest, EnablingAndDisablingBeforeTheStartPassStartsOnce)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("LifeCycle"));
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(1u, m_Manager->GetCallCount());
    EXPECT_EQ("Awake,OnEnable,OnDisable,OnEnable", Recorded());
    StartupPass();
    StartupPass();
    Frame();
    EXPECT_EQ("Main,Start,Update,LateUpdate", Recorded());
}

TEST_F(ScriptComponentTest, DestroyingAgainFromOnDestroyLogsAndCallsOnDestroyOnce)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("DestroysAgain"));
    ConsoleCapture capture;
    behaviour->WillDestroyComponent();
    EXPECT_NE(std::string::npos,
        capture.Get().find(
            "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"));
    EXPECT_EQ("OnDestroy", Recorded());
    EXPECT_TRUE(behaviour->IsBeingDestroyed());
}

TEST_F(ScriptComponentTest, CallByNameConvertsNumbersAndFallsBackToReflection)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("Receiver"));
    ScriptingMethodMono take = behaviour->FindMethod("Take");
    ASSERT_FALSE(take.IsNull());
    behaviour->InvokeMethodOrCoroutineChecked(take, BoxedSingle(2.9f));
    behaviour->InvokeMethodOrCoroutineChecked(take, BoxedSingle(-2.9f));
    EXPECT_EQ("Take:2,Take:-2", Recorded());

    // A string fits no Int32 parameter: the engine assembly's reflection call is tried instead.
    MonoObject* exception = nullptr;
    behaviour->InvokeMethodOrCoroutineChecked(
        take, reinterpret_cast<MonoObject*>(mono_string_new_wrapper("7")), &exception);
    ASSERT_NE(nullptr, exception);
    StackTraceInfo info;
    scripting_stack_trace_info_for(exception, info);
    EXPECT_NE(std::string::npos, info.stackTrace.find("SetupCoroutine.InvokeMember")) << info.stackTrace;

    ConsoleCapture capture;
    EXPECT_EQ(nullptr, behaviour->InvokeMethodOrCoroutineChecked(behaviour->FindMethod("TakeTwo"), BoxedSingle(1.0f)));
    EXPECT_NE(std::string::npos,
        capture.Get().find("Failed to call function TakeTwo of class Receiver\nCalling function TakeTwo with 1 "
                           "parameter but the function requires 2."));
    EXPECT_EQ("", Recorded());
}

TEST_F(ScriptComponentTest, CallByNameGivesNumbersBeyondAnIntegerADefinedOne)
{
    // NaN and numbers beyond the Int32 range have no integer of their own: they become 0 and the
    // nearest end of the range, as the TV's processor converts them.
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("Receiver"));
    ScriptingMethodMono take = behaviour->FindMethod("Take");
    ASSERT_FALSE(take.IsNull());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    MonoObject* const arguments[] = { BoxedSingle(nan), BoxedSingle(1e20f), BoxedSingle(-1e20f), BoxedSingle(infinity),
        BoxedDouble(-std::numeric_limits<double>::quiet_NaN()), BoxedDouble(3e9), BoxedDouble(-2147483648.9),
        BoxedDouble(2147483647.9) };
    for (MonoObject* argument : arguments)
        behaviour->InvokeMethodOrCoroutineChecked(take, argument);
    EXPECT_EQ("Take:0,Take:2147483647,Take:-2147483648,Take:2147483647,Take:0,Take:2147483647,Take:-2147483648,"
              "Take:2147483647",
        Recorded());
}

TEST_F(ScriptComponentTest, SupportedMessageBitsFollowTheScriptsMethods)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* script;
        int bits;
    };
    const Case cases[] = { { "CollisionTaker", 2 }, { "CollisionStay2DOnly", 256 }, { "LifeCycle", 0 } };
    for (const Case& c : cases)
    {
        GameObject* gameObject = MakeGameObject(c.script);
        MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass(c.script));
        EXPECT_EQ(c.bits, behaviour->CalculateSupportedMessages()) << c.script;
    }
}

TEST_F(ScriptComponentTest, YieldNullFromUpdateResumesInTheNextFramesPass)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    AddScript(*gameObject, TestScriptClass("YieldsFromUpdate"));
    Recorded();
    Frame();
    EXPECT_EQ("Update,Step1", Recorded());
    Frame();
    EXPECT_EQ("Update,Step2", Recorded());
}

TEST_F(ScriptComponentTest, CoroutineStartsAndTheirFailures)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("Receiver"));
    EXPECT_EQ(nullptr, behaviour->StartCoroutine("EndsAtOnce", nullptr));
    EXPECT_EQ(nullptr, behaviour->StartCoroutineManaged("EndsAtOnce", nullptr));
    EXPECT_EQ("EndsAtOnce,EndsAtOnce", Recorded());
    EXPECT_TRUE(behaviour->GetActiveCoroutines().empty());

    Coroutine* forever = behaviour->StartCoroutine("Forever", nullptr);
    ASSERT_NE(nullptr, forever);
    Frame();
    EXPECT_EQ("Forever,Forever", Recorded());
    behaviour->StopCoroutine("Forever");
    Frame();
    EXPECT_EQ("", Recorded());

    GameObject* inactive = MakeGameObject("Sleeper", false);
    MonoBehaviour* sleeping = AddScript(*inactive, TestScriptClass("Receiver"));
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, sleeping->StartCoroutine("Forever", nullptr));
    EXPECT_NE(std::string::npos,
        capture.Get().find(
            "Coroutine 'Forever' couldn't be started because the the game object 'Sleeper' is inactive!"));
}

TEST_F(ScriptComponentTest, AnOperationYieldedTwiceResumesTheSecondNextFrame)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("Receiver"));
    YieldedOperation operation;
    ASSERT_NE(nullptr, behaviour->StartCoroutine("YieldOperation", operation.Managed()));
    ConsoleCapture capture;
    ASSERT_NE(nullptr, behaviour->StartCoroutine("YieldOperation", operation.Managed()));
    EXPECT_NE(std::string::npos,
        capture.Get().find("This asynchronous operation is already being yielded from another coroutine. An "
                           "asynchronous operation can only be yielded once."));
    EXPECT_EQ("Before,Before", Recorded());
    Frame();
    EXPECT_EQ("After", Recorded());
    operation.Finish();
    EXPECT_EQ("After", Recorded());
}

TEST_F(ScriptComponentTest, EveryKindOfRequestHoldsItsCoroutineUntilTheOperationIsDone)
{
    ASSERT_TRUE(MonoStarted());
    // A request that adds fields of its own after the operation's pointer, and ones that add none.
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    MonoClass* const kinds[] = { classes.asyncOperation, classes.resourceRequest, classes.assetBundleRequest,
        classes.assetBundleCreateRequest };
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("Receiver"));
    for (MonoClass* kind : kinds)
    {
        SCOPED_TRACE(mono_class_get_name(kind));
        YieldedOperation operation(kind);
        ASSERT_NE(nullptr, behaviour->StartCoroutine("YieldOperation", operation.Managed()));
        Frame();
        EXPECT_EQ("Before", Recorded());
        operation.Finish();
        EXPECT_EQ("After", Recorded());
    }
}

TEST_F(ScriptComponentTest, TheBeginningOfAnAssemblyReloadDropsEveryManagedInstance)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClass("LifeCycle"));
    Recorded();
    ASSERT_NE(behaviour->GetInstance(), nullptr);

    // A manager of its own, so the test game's loaded assemblies stay as they are.
    SecondMonoManager reloading(TestMonoManager().GetAssemblyNames());
    DomainReloadingData data;
    EXPECT_EQ(MonoManager::kEverythingLoaded, reloading->BeginReloadAssembly(data));
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    ASSERT_EQ(data.m_BehaviourInstanceIDs.size(), 1u);
    EXPECT_EQ(data.m_BehaviourInstanceIDs[0], behaviour->GetInstanceID());
}
