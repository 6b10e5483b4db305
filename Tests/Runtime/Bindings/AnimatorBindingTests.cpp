// The Animator, controller and animation-playable internal calls, called from C# on a graph and
// avatar records the test sets up natively.
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Animator/AnimatorScriptingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class AnimatorBindingTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        ScriptComponentTest::TearDown();
    }
    std::string Call(const char* method, Object* first = nullptr, Object* second = nullptr)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(first), Scripting::ScriptingWrapperFor(second) };
        return CallTestScriptForString("AnimatorCalls", method, first != nullptr ? arguments : nullptr);
    }
    Animator& TheAnimator() { return m_Graph.GetAnimator(); }
    AnimationClip* Clip(const char* name)
    {
        AnimationClip* clip = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(clip);
        clip->Reset();
        clip->SetName(name);
        m_Clips.push_back(clip);
        return clip;
    }

    ScriptedAnimatorGraph m_Graph;
    std::vector<AnimationClip*> m_Clips;
};

uint32_t BindingId(const char* name)
{
    return ScriptedTestController::Id(name);
}
} // namespace

// Every internal call of the engine assembly's animation classes has its native function.
TEST_F(AnimatorBindingTest, EveryAnimationCallOfTheEngineAssemblyIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = {
        { "VeltoEngine", "RuntimeAnimatorController", 1 },
        { "VeltoEngine", "Animator", 133 },
        { "VeltoEngine", "AnimatorClipInfo", 1 },
        { "VeltoEngine", "AnimatorUtility", 2 },
        { "VeltoEngine", "AnimatorOverrideController", 10 },
        { "VeltoEngine.Experimental.Director", "AnimationPlayable", 1 },
        { "VeltoEngine.Experimental.Director", "AnimationMixerPlayable", 1 },
        { "VeltoEngine.Experimental.Director", "AnimationClipPlayable", 4 },
        { "VeltoEngine.Experimental.Director", "AnimatorControllerPlayable", 40 },
        { "VeltoEngine", "AnimationClip", 0 },
        { "VeltoEngine", "Animation", 0 },
        { "VeltoEngine", "AnimationState", 0 },
        { "VeltoEngine", "Avatar", 10 },
        { "VeltoEngine", "HumanTrait", 12 },
        { "VeltoEngine", "AvatarBuilder", 2 },
        { "VeltoEngine", "HumanPoseHandler", 4 },
    };
    MonoImage* image = TestMonoManager().GetImage(0);
    int total = 0;
    int legacy = 0;
    for (const ExpectedClassCalls& entry : classes)
    {
        MonoClass* klass = mono_class_from_name(image, entry.nameSpace, entry.className);
        ASSERT_NE(nullptr, klass) << entry.className;
        const InternalCallCount count = CountInternalCalls(klass);
        EXPECT_TRUE(count.unbound.empty()) << entry.className << ": " << JoinNames(count.unbound);
        if (entry.calls != 0)
            EXPECT_EQ(entry.calls, count.declared) << entry.className;
        else
            legacy += count.declared;
        total += count.declared;
    }
    EXPECT_EQ(79, legacy) << "the legacy clip, component and state calls";
    EXPECT_EQ(79 + 183 + 10 + 28, total);
}

TEST_F(AnimatorBindingTest, ParametersByNameReachTheControllerAndUnknownNamesStaySilent)
{
    ASSERT_TRUE(MonoStarted());
    m_Graph.PlayOwned();
    ConsoleCapture console;
    EXPECT_EQ("2,0,False,7,4,Speed:Float", Call("Parameters", &TheAnimator()));
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(kGetSetParameterNotFound, TheAnimator().SetFloat(BindingId("Nope"), 1.0f));
}

TEST_F(AnimatorBindingTest, TriggersReachTheFirstControllerPlayableAndFloatsEveryOne)
{
    ASSERT_TRUE(MonoStarted());
    m_Graph.PlayMixer();
    EXPECT_EQ("True", Call("TriggerAndFloat", &TheAnimator()));
    bool first = false;
    bool second = true;
    m_Graph.GetPlayable(0).GetBool(BindingId("Go"), first);
    m_Graph.GetPlayable(1).GetBool(BindingId("Go"), second);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    for (int i = 0; i < 2; ++i)
    {
        float speed = 0.0f;
        m_Graph.GetPlayable(i).GetFloat(BindingId("Speed"), speed);
        EXPECT_EQ(3.0f, speed) << i;
    }
}

TEST_F(AnimatorBindingTest, ACrossFadeReachesTheGotoOfItsLayerWithItsDurationAndTime)
{
    ASSERT_TRUE(MonoStarted());
    m_Graph.PlayOwned();
    EXPECT_EQ("1,Base,0,True,True,True,False,0", Call("States", &TheAnimator()));
    ASSERT_TRUE(m_Graph.Layer0().m_ActiveGotoState);
    const kelvora::animation::GotoStateRecord& record
        = m_Graph.GetPlayable(0).GetMemory().m_ControllerInput->m_GotoStates[0];
    EXPECT_EQ(BindingId("Once"), record.m_StateID);
    EXPECT_EQ(0.3f, record.m_NormalizedTime);
    EXPECT_EQ(0.25f, record.m_TransitionDuration);
    EXPECT_EQ(0.0f, record.m_TransitionTime);
}

TEST_F(AnimatorBindingTest, MatchTargetStartsOnlyWhereTheStateCanStillReachItsWindow)
{
    ASSERT_TRUE(MonoStarted());
    ScriptedAvatarRecords records;
    records.Bind(TheAnimator());
    m_Graph.PlayOwned();
    const struct
    {
        float time;
        uint32_t state;
        const char* expected;
    } cases[] = { { 1.3f, 0, "True,False" }, { 1.7f, 0, "True,False" }, { 1.3f, 1, "False,False" } };
    for (const auto& c : cases)
    {
        m_Graph.Layer0().m_CurrentStateIndex = c.state;
        m_Graph.Layer0().m_CurrentStatePreviousTime = c.time;
        EXPECT_EQ(c.expected, Call("MatchAt", &TheAnimator())) << c.time;
    }
    // The window the script's call chose, seen before it is interrupted.
    m_Graph.Layer0().m_CurrentStateIndex = 0;
    m_Graph.Layer0().m_CurrentStatePreviousTime = 1.7f;
    Animator::MatchTargetWeightMask mask { Vector3f(1.0f, 1.0f, 1.0f), 0.0f };
    TheAnimator().MatchTarget(Vector3f(), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0, mask, 0.2f, 0.5f);
    EXPECT_NEAR(2.2f, TheAnimator().GetMatchStartTime(), 1e-5f);
    EXPECT_NEAR(2.5f, records.m_Input->m_TargetT, 1e-5f);
    TheAnimator().InterruptMatchTarget(false);
}

TEST_F(AnimatorBindingTest, TheRecorderPropertiesFollowTheModesAndIgnoreTheRangeSetters)
{
    ASSERT_TRUE(MonoStarted());
    ScriptedAvatarRecords records;
    records.Bind(TheAnimator());
    m_Graph.PlayOwned();
    EXPECT_EQ("0,-1,-1,Record,-1,Playback,0", Call("Recorder", &TheAnimator()));
}

TEST_F(AnimatorBindingTest, AnAnimatorWithoutGraphAnswersNeutrallyAndNullTargetsRaise)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("0,0,0,-1,False,1,0,False,True,False,True", Call("Neutral", &TheAnimator()));
    EXPECT_EQ("NullReferenceException,NullReferenceException", Call("NullAnimator"));
}

TEST_F(AnimatorBindingTest, AnOverrideControllerMadeByAScriptReplacesItsBasesClipsByName)
{
    ASSERT_TRUE(MonoStarted());
    ScriptedTestController& controller = m_Graph.GetController();
    controller.m_Clips.push_back(PPtr<AnimationClip>(Clip("A")));
    controller.m_Clips.push_back(PPtr<AnimationClip>(Clip("B")));
    EXPECT_EQ("True,0|True,C,2,A>C,True,CB,2", Call("Overrides", &controller, Clip("C")));
}

TEST_F(AnimatorBindingTest, AnimationPlayablesMadeByAScriptPlayTheirControllerAndClip)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("4,1,Base,True,4,True,2,True,True,1|NullReferenceException",
        Call("Playables", &m_Graph.GetController(), Clip("Walk")));
}
