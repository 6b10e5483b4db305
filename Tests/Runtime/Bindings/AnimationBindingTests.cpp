// The internal calls of AnimationClip, Animation and AnimationState, and clip events reaching
// script methods, driven from C#.
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationSampling.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AnimationBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_GameObject = MakeGameObject("animated");
        AddTransform(*m_GameObject);
        m_Animation = VELTO_NEW(Animation, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Animation);
        m_GameObject->AddComponentInternal(m_Animation);
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        m_Clips.clear();
    }
    // A legacy clip of the given length, with one position key at each end.
    AnimationClip& Clip(const char* name, int wrapMode, float length = 1.0f)
    {
        AnimationClip* clip = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(clip);
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->SetWrapMode(wrapMode);
        AnimationCurveVec3 curve;
        curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        curve.AddKey(KeyframeTpl<Vector3f>(length, Vector3f(1.0f, 0.0f, 0.0f)));
        clip->AddPositionCurve(curve, VeltoStr(""));
        clip->ClearCachedRange();
        m_Clips.push_back(clip);
        std::vector<PPtr<AnimationClip>> clips = m_Animation->GetClips();
        clips.push_back(PPtr<AnimationClip>(clip));
        m_Animation->SetClips(clips);
        return *clip;
    }
    std::string Call(const char* method, Object* argument)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(argument) };
        return CallTestScriptForString("AnimationBindings", method, arguments);
    }
    static void AddEvent(AnimationClip& clip, float time, const char* function)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = function;
        clip.AddRuntimeEvent(event);
    }

    Velto::GameObject* m_GameObject = nullptr;
    Animation* m_Animation = nullptr;
    std::vector<AnimationClip*> m_Clips;
    double m_Time = 0.0;
};
} // namespace

TEST_F(AnimationBindingTest, PlayingAMissingNameAnswersTrueAndLogs)
{
    ASSERT_TRUE(MonoStarted());
    Clip("walk", kWrapLoop);
    ConsoleCapture console;
    EXPECT_EQ("True", Call("PlayMissing", m_Animation));
    EXPECT_TRUE(console.Contains("The animation state missing could not be played because it couldn't be found!\n"
                                 "Please attach an animation clip with the name 'missing' or call this function only "
                                 "for existing animations."))
        << console.Get();
}

TEST_F(AnimationBindingTest, StateIndicesOutsideTheListRaise)
{
    ASSERT_TRUE(MonoStarted());
    Clip("walk", kWrapLoop);
    EXPECT_EQ(
        "Animation State out of bounds!|walk|Animation State out of bounds!", Call("StatesOutOfBounds", m_Animation));
}

TEST_F(AnimationBindingTest, QueuedClonesWaitBehindALoopAndGoAfterTheyStop)
{
    ASSERT_TRUE(MonoStarted());
    Clip("loop", kWrapLoop);
    Clip("once", kWrapOnce);
    EXPECT_EQ("once - Queued Clone|False|False", Call("QueueBehindLoop", m_Animation));
    for (int i = 1; i <= 5; ++i)
        m_Animation->UpdateAnimation(i * 0.5);
    EXPECT_EQ("False|False", CallTestScriptForString("AnimationBindings", "QueuedStates"))
        << "neither starts while the loop plays";
    m_Animation->Stop(VeltoStr("loop"));
    m_Animation->UpdateAnimation(2.6);
    EXPECT_EQ("True|False", CallTestScriptForString("AnimationBindings", "QueuedStates"));
    m_Animation->UpdateAnimation(3.8);
    EXPECT_EQ("gone|True", CallTestScriptForString("AnimationBindings", "QueuedStates"))
        << "the first clone is deleted after it stops";
}

TEST_F(AnimationBindingTest, ANullEventElementRaisesWithItsIndexAndKeepsTheEvents)
{
    ASSERT_TRUE(MonoStarted());
    AnimationClip& clip = Clip("walk", kWrapLoop);
    EXPECT_EQ("Element 1 is null|1|Kept|0.25", Call("NullEventElement", &clip));
}

TEST_F(AnimationBindingTest, ACurveForAScriptWithoutARuntimeScriptIsRefused)
{
    ASSERT_TRUE(MonoStarted());
    AnimationClip& clip = Clip("walk", kWrapLoop);
    const size_t curves = clip.GetFloatCurves().size();
    ConsoleCapture console;
    EXPECT_EQ("done", Call("CurveForScriptWithoutRuntimeScript", &clip));
    EXPECT_TRUE(console.Contains("The script class couldn't be found")) << console.Get();
    EXPECT_EQ(curves, clip.GetFloatCurves().size());
}

TEST_F(AnimationBindingTest, AStateKeptAfterItsClipWasRemovedRaisesTheNullReferenceError)
{
    ASSERT_TRUE(MonoStarted());
    AnimationClip& clip = Clip("walk", kWrapLoop, 2.0f);
    EXPECT_EQ("walk|2", Call("KeepState", m_Animation));
    m_Animation->RemoveClip(clip);
    EXPECT_EQ("NullReferenceException", CallTestScriptForString("AnimationBindings", "UseKeptState"));
}

TEST_F(AnimationBindingTest, SamplingAClipPosesTheGameObjectByTheClipsWrapModeAndRefusesNoGameObject)
{
    ASSERT_TRUE(MonoStarted());
    AnimationClip& clip = Clip("walk", kWrapLoop);
    void* arguments[] = { Scripting::ScriptingWrapperFor(&clip), Scripting::ScriptingWrapperFor(m_GameObject) };
    EXPECT_EQ("null raised", CallTestScriptForString("AnimationBindings", "SampleOntoAndOntoNull", arguments));
    const float sampled = m_GameObject->QueryComponentTransform()->GetLocalPosition().x;
    SampleAnimation(*m_GameObject, clip, 0.25f, kWrapOnce);
    EXPECT_FLOAT_EQ(m_GameObject->QueryComponentTransform()->GetLocalPosition().x, sampled)
        << "2.25 s of a looping 1 s clip poses as 0.25 s";
    EXPECT_GT(sampled, 0.0f);
}

TEST_F(AnimationBindingTest, StateAndCullingValuesReadBackAsScriptsSetThem)
{
    ASSERT_TRUE(MonoStarted());
    Clip("walk", kWrapLoop, 2.0f);
    EXPECT_EQ("1|3|BasedOnRenderers|False", Call("StateValues", m_Animation));
    EXPECT_EQ(Animation::kCulling_AlwaysAnimate, m_Animation->GetCullingType());
}

TEST_F(AnimationBindingTest, ClipEventsReachScriptMethodsByTheirParameter)
{
    ASSERT_TRUE(MonoStarted());
    MonoBehaviour* receiver = AddScript(*m_GameObject, TestScriptClass("EventReceiver"));
    ASSERT_NE(nullptr, receiver);
    Recorded();
    AnimationClip& clip = Clip("walk", kWrapOnce, 2.0f);
    struct Row
    {
        const char* function;
        float floatParameter;
        int intParameter;
        const char* data;
        Object* reference;
    };
    const Row rows[] = {
        { "NoArgument", 0.0f, 0, "", nullptr },
        { "WithFloat", 1.5f, 0, "", nullptr },
        { "WithInt", 0.0f, 7, "", nullptr },
        { "WithString", 0.0f, 0, "hello", nullptr },
        { "WithEvent", 0.0f, 0, "", nullptr },
        { "WithMood", 0.0f, 1, "", nullptr },
        { "WithTransform", 0.0f, 0, "", nullptr },
        { "WithTransform", 0.0f, 0, "", &clip },
        { "WithDouble", 0.0f, 0, "", nullptr },
        { "WithTwo", 0.0f, 0, "", nullptr },
        { "Missing", 0.0f, 0, "", nullptr },
    };
    float time = 0.1f;
    for (const Row& row : rows)
    {
        AnimationEvent event;
        event.time = time;
        time += 0.1f;
        event.functionName = row.function;
        event.floatParameter = row.floatParameter;
        event.intParameter = row.intParameter;
        event.data = row.data;
        event.objectReferenceParameter = PPtr<Object>(row.reference);
        clip.AddRuntimeEvent(event);
    }
    m_Animation->Play(VeltoStr("walk"), 0);
    ConsoleCapture console;
    m_Animation->UpdateAnimation(1.5);
    EXPECT_EQ("none,float 1.5,int 7,string hello,event WithEvent True,enum Angry,transform null", Recorded());
    const std::string signatureError = "The function must have either 0 or 1 parameters and the parameter can only "
                                       "be: string, float, int, enum, Object and AnimationEvent.";
    EXPECT_EQ(3, console.Count(signatureError)) << console.Get();
    EXPECT_TRUE(console.Contains("Failed to call AnimationEvent WithDouble of class EventReceiver.\n"))
        << console.Get();
    EXPECT_TRUE(console.Contains("Failed to call AnimationEvent WithTwo of class EventReceiver.\n"));
    EXPECT_TRUE(console.Contains("Failed to call AnimationEvent WithTransform of class EventReceiver.\n"))
        << "a reference of another class is not passed";
}

TEST_F(AnimationBindingTest, AnEventMethodReturningAnEnumeratorRunsAsACoroutine)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, AddScript(*m_GameObject, TestScriptClass("EventReceiver")));
    Recorded();
    AnimationClip& clip = Clip("walk", kWrapOnce, 1.0f);
    AddEvent(clip, 0.2f, "AsCoroutine");
    m_Animation->Play(VeltoStr("walk"), 0);
    m_Animation->UpdateAnimation(0.5);
    EXPECT_EQ("coroutine begins", Recorded());
    Frame();
    EXPECT_EQ("coroutine resumes", Recorded());
}
