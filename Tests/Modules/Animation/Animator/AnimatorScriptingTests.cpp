// The Animator's scripted control on a graph and avatar records the test sets up: parameters,
// states and gotos through its controller playables, IK goals, target matching and the recorder.
#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Runtime/Objects/ObjectModel/ICallString.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Animator/AnimatorScriptingTestSupport.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvora;

namespace
{
uint32_t ScriptedId(const char* name)
{
    return ScriptedTestController::Id(name);
}

float ScriptedFloat(AnimatorControllerPlayable& playable, const char* name)
{
    float value = -1.0f;
    EXPECT_EQ(kGetSetSuccess, playable.GetFloat(ScriptedId(name), value)) << name;
    return value;
}

bool ScriptedBool(AnimatorControllerPlayable& playable, const char* name)
{
    bool value = false;
    EXPECT_EQ(kGetSetSuccess, playable.GetBool(ScriptedId(name), value)) << name;
    return value;
}

// The shared code-built humanoid's records.
class HumanAvatarRecords
{
public:
    HumanAvatarRecords()
        : m_Pose(m_Allocator)
        , m_Records(m_Pose.human)
    {
    }
    memory::KelvoraAllocator m_Allocator { kMemAnimation };
    HumanoidTPose m_Pose;
    ScriptedAvatarRecords m_Records;
};

// The class table and serialization statics, before the fixture's objects are made.
struct AnimatorScriptingObjectsPrepared
{
    AnimatorScriptingObjectsPrepared() { PrepareSerialTestObjects(); }
};

class AnimatorScriptingTest : public ::testing::Test
{
protected:
    ::Animator& Animator() { return m_Graph.GetAnimator(); }

    AnimatorScriptingObjectsPrepared m_Prepared;
    ScriptedAnimatorGraph m_Graph;
};
} // namespace

TEST_F(AnimatorScriptingTest, WritesReachEveryControllerPlayableWhileReadsAndTriggersTakeTheFirst)
{
    m_Graph.PlayMixer();
    EXPECT_EQ(kGetSetSuccess, Animator().SetFloat(ScriptedId("Speed"), 2.0f));
    EXPECT_EQ(2.0f, ScriptedFloat(m_Graph.GetPlayable(0), "Speed"));
    EXPECT_EQ(2.0f, ScriptedFloat(m_Graph.GetPlayable(1), "Speed"));
    float speed = 0.0f;
    EXPECT_EQ(kGetSetSuccess, Animator().GetFloat(ScriptedId("Speed"), speed));
    EXPECT_EQ(2.0f, speed);

    EXPECT_EQ(kGetSetSuccess, Animator().SetTrigger(ScriptedId("Go")));
    EXPECT_TRUE(ScriptedBool(m_Graph.GetPlayable(0), "Go"));
    EXPECT_FALSE(ScriptedBool(m_Graph.GetPlayable(1), "Go"));
    m_Graph.GetPlayable(1).SetTrigger(ScriptedId("Go"));
    EXPECT_EQ(kGetSetSuccess, Animator().ResetTrigger(ScriptedId("Go")));
    EXPECT_FALSE(ScriptedBool(m_Graph.GetPlayable(0), "Go"));
    EXPECT_TRUE(ScriptedBool(m_Graph.GetPlayable(1), "Go"));

    Animator().SetLayerWeight(0, 0.5f);
    EXPECT_EQ(0.5f, m_Graph.GetPlayable(1).GetLayerWeight(0));
}

TEST_F(AnimatorScriptingTest, FailedParameterCallsGiveTheirResultAndLogNothing)
{
    ConsoleCapture console;
    m_Graph.PlayOwned();
    float value = 5.0f;
    EXPECT_EQ(kGetSetParameterNotFound, Animator().SetFloat(ScriptedId("Jump"), 1.0f));
    EXPECT_EQ(kGetSetParameterNotFound, Animator().GetFloat(ScriptedId("Jump"), value));
    EXPECT_EQ(0.0f, value);
    EXPECT_EQ(kGetSetTypeMismatch, Animator().SetFloat(ScriptedId("Flag"), 1.0f));
    Animator().ValidateParameterString(kGetSetParameterNotFound, "Jump");
    Animator().ValidateParameterID(kGetSetTypeMismatch, ScriptedId("Flag"));
    EXPECT_EQ(1.0f, ScriptedFloat(m_Graph.GetPlayable(0), "Speed")) << "nothing else changed";

    // Without a played graph, and with a graph holding no controller playable.
    AnimatorScriptingTestAccess::SetGraph(Animator(), nullptr, nullptr);
    int count = 3;
    bool flag = true;
    EXPECT_EQ(kGetSetNoControllerPlayable, Animator().SetFloat(ScriptedId("Speed"), 1.0f));
    EXPECT_EQ(kGetSetNoControllerPlayable, Animator().GetInteger(ScriptedId("Count"), count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(kGetSetNoControllerPlayable, Animator().GetBool(ScriptedId("Flag"), flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(kGetSetNoControllerPlayable, Animator().SetTrigger(ScriptedId("Go")));
    EXPECT_FALSE(Animator().HasParameter(ScriptedId("Speed")));
    EXPECT_EQ(-1.0f, Animator().GetLayerWeight(0));
    EXPECT_EQ(-1, Animator().GetLayerIndex("Base"));
    EXPECT_EQ(0, Animator().GetLayerCount());
    EXPECT_TRUE(Animator().GetParameters().empty());
    AnimationMixerPlayable empty;
    AnimatorScriptingTestAccess::SetGraph(Animator(), &empty, nullptr);
    EXPECT_EQ(0, Animator().SetFloat(ScriptedId("Speed"), 1.0f)) << "no playable answered";
    EXPECT_EQ(kGetSetNoControllerPlayable, Animator().SetTrigger(ScriptedId("Go")));
    AnimatorScriptingTestAccess::SetGraph(Animator(), nullptr, nullptr);
    EXPECT_TRUE(console.Logged(kNothingLogged));
}

TEST_F(AnimatorScriptingTest, ADampedWriteMovesTowardsTheValueAndWithoutDampTimeJumps)
{
    m_Graph.PlayOwned();
    EXPECT_EQ(kGetSetSuccess, Animator().SetFloatDamp(ScriptedId("Speed"), 3.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(2.0f, ScriptedFloat(m_Graph.GetPlayable(0), "Speed")) << "half way from 1 at d / (damp + d)";
    EXPECT_EQ(kGetSetSuccess, Animator().SetFloatDamp(ScriptedId("Speed"), 7.0f, 0.0f, 0.1f));
    EXPECT_EQ(7.0f, ScriptedFloat(m_Graph.GetPlayable(0), "Speed"));
}

TEST_F(AnimatorScriptingTest, GotosNeedTheAnimatorsOwnControllerAndQueriesAnswerForLayerZero)
{
    m_Graph.PlayMixer();
    Animator().GotoState(0, ScriptedId("Once"), 0.3f, 0.25f, 0.0f);
    EXPECT_FALSE(m_Graph.Layer0(0).m_ActiveGotoState) << "a script's graph without the Animator's controller";

    m_Graph.PlayOwned();
    Animator().GotoState(0, ScriptedId("Once"), 0.3f, 0.25f, 0.0f);
    ASSERT_TRUE(m_Graph.Layer0().m_ActiveGotoState);
    const animation::GotoStateRecord& record = m_Graph.GetPlayable(0).GetMemory().m_ControllerInput->m_GotoStates[0];
    EXPECT_EQ(ScriptedId("Once"), record.m_StateID);
    EXPECT_EQ(0.3f, record.m_NormalizedTime);
    EXPECT_EQ(0.25f, record.m_TransitionDuration);
    EXPECT_EQ(0.0f, record.m_TransitionTime);

    EXPECT_TRUE(Animator().HasState(0, ScriptedId("Loop")));
    EXPECT_FALSE(Animator().IsInTransition(0));
    EXPECT_EQ(1, Animator().GetLayerCount());
    EXPECT_EQ(0, Animator().GetLayerIndex("Base"));
    EXPECT_EQ("Base", std::string(Animator().GetLayerName(0).c_str()));
    EXPECT_EQ("Loop", std::string(Animator().ResolveHash(ScriptedId("Loop")).c_str()));
    m_Graph.Layer0().m_CurrentStatePreviousTime = 0.4f;
    AnimatorStateInfo info;
    info.Clear();
    ASSERT_TRUE(Animator().GetAnimatorStateInfo(0, kCurrentState, info));
    EXPECT_EQ(ScriptedId("Loop"), info.m_FullPathHash);
    EXPECT_EQ(0.4f, info.m_NormalizedTime);
    EXPECT_EQ(1, info.m_Loop);
}

TEST_F(AnimatorScriptingTest, StringIdsHashAsciiUnitsAsBytesAndOtherTextAsUtf8)
{
    const uint16_t speed[] = { 'S', 'p', 'e', 'e', 'd' };
    EXPECT_EQ(ScriptedId("Speed"), Animator::ScriptingStringToCRC32(ICallString(speed, 5)));
    const uint16_t accented[] = { 'C', 0x00E9 };
    EXPECT_EQ(ScriptedId("C\xC3\xA9"), Animator::ScriptingStringToCRC32(ICallString(accented, 2)));
    EXPECT_EQ(0u, Animator::ScriptingStringToCRC32(ICallString()));
}

TEST_F(AnimatorScriptingTest, IKGoalsAreReadAndWrittenOnlyInsideTheIKPassOfAHumanoid)
{
    HumanAvatarRecords human;
    ScriptedAvatarRecords& records = human.m_Records;
    records.Bind(Animator());
    const Vector3f position(0.5f, 1.0f, -2.0f);
    Animator().SetGoalPosition(0, position);
    Animator().SetGoalWeightPosition(0, 0.75f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), Animator().GetGoalPosition(0));
    AnimatorScriptingTestAccess::SetPassFlags(Animator(), Animator::kPassOnAnimatorIK);
    EXPECT_EQ(0.0f, Animator().GetGoalWeightPosition(0)) << "the write outside the pass was dropped";
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), Animator().GetGoalPosition(0));

    for (int goal = 0; goal < 4; ++goal)
    {
        Animator().SetGoalPosition(goal, position);
        EXPECT_EQ(position, Animator().GetGoalPosition(goal)) << goal;
        const Quaternionf rotation = NormalizeSafe(Quaternionf(0.1f, 0.7f, 0.0f, 0.7f));
        Animator().SetGoalRotation(goal, rotation);
        const Quaternionf back = Animator().GetGoalRotation(goal);
        EXPECT_NEAR(1.0f, std::fabs(Dot(rotation, back)), 1e-5f) << goal;
        Animator().SetHintPosition(goal, position * 2.0f);
        EXPECT_EQ(position * 2.0f, Animator().GetHintPosition(goal));
        Animator().SetGoalWeightRotation(goal, 0.25f);
        EXPECT_EQ(0.25f, Animator().GetGoalWeightRotation(goal));
    }
    Animator().SetGoalPosition(4, position);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), Animator().GetGoalPosition(4)) << "an invalid goal";
    Animator().SetLookAtBodyWeight(0.3f);
    Animator().SetLookAtEyesWeight(0.9f);
    EXPECT_EQ(0.3f, records.m_Output->m_HumanPoseOutput->m_LookAtWeight.y);
    EXPECT_EQ(0.9f, records.m_Output->m_HumanPoseOutput->m_LookAtWeight.w);
    AnimatorScriptingTestAccess::SetPassFlags(Animator(), 0);

    Animator().SetBodyPosition(Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 2.0f, 0.0f), Animator().GetBodyPosition()) << "the body needs no IK pass";
    Animator().SetAvatarScale(Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(1.0f, AnimatorScriptingTestAccess::AvatarMemory(Animator())->m_AvatarX.s.w);
}

TEST_F(AnimatorScriptingTest, AGenericAvatarHasNoGoals)
{
    ScriptedAvatarRecords records;
    records.Bind(Animator());
    AnimatorScriptingTestAccess::SetPassFlags(Animator(), Animator::kPassOnAnimatorIK);
    Animator().SetGoalPosition(0, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), Animator().GetGoalPosition(0));
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Animator().GetBodyRotation());
    AnimatorScriptingTestAccess::SetPassFlags(Animator(), 0);
}

TEST_F(AnimatorScriptingTest, AMatchStartsInTheWindowStillAheadOnLayerZerosCurrentState)
{
    ScriptedAvatarRecords records;
    records.Bind(Animator());
    m_Graph.PlayOwned();
    const struct
    {
        float time;
        uint32_t state; // 0 loops, 1 plays once
        bool matches;
        float start;
        float end;
    } cases[] = {
        { 1.3f, 0, true, 1.3f, 1.5f },
        { 1.7f, 0, true, 2.2f, 2.5f },
        { 1.1f, 0, true, 1.2f, 1.5f },
        { 1.3f, 1, false, 0.0f, 0.0f },
        { 0.1f, 1, true, 0.2f, 0.5f },
    };
    Animator::MatchTargetWeightMask mask { Vector3f(1.0f, 1.0f, 1.0f), 1.0f };
    for (const auto& c : cases)
    {
        m_Graph.Layer0().m_CurrentStateIndex = c.state;
        m_Graph.Layer0().m_CurrentStatePreviousTime = c.time;
        Animator().MatchTarget(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), 0, mask, 0.2f, 0.5f);
        EXPECT_EQ(c.matches, Animator().IsMatchingTarget()) << c.time << " state " << c.state;
        if (!c.matches)
            continue;
        EXPECT_NEAR(c.start, Animator().GetMatchStartTime(), 1e-5f) << c.time;
        EXPECT_NEAR(c.end, records.m_Input->m_TargetT, 1e-5f) << c.time;
        EXPECT_EQ(0, records.m_Input->m_TargetIndex);
        EXPECT_TRUE(Animator().IsInMatchTargetState());
        Animator().InterruptMatchTarget(false);
        EXPECT_FALSE(Animator().IsMatchingTarget());
    }

    // In a transition, or for a target index past the goals, nothing starts.
    m_Graph.Layer0().m_CurrentStateIndex = 0;
    Animator().MatchTarget(Vector3f(), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 6, mask, 0.2f, 0.5f);
    EXPECT_FALSE(Animator().IsMatchingTarget());
    m_Graph.Layer0().m_InTransition = true;
    Animator().MatchTarget(Vector3f(), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0, mask, 0.2f, 0.5f);
    EXPECT_FALSE(Animator().IsMatchingTarget());
    m_Graph.Layer0().m_InTransition = false;
}

TEST_F(AnimatorScriptingTest, AMatchMovesTheRootOntoTheTargetAtItsEndAndThenStops)
{
    ScriptedAvatarRecords records;
    records.Bind(Animator());
    m_Graph.PlayOwned();
    m_Graph.Layer0().m_CurrentStatePreviousTime = 0.1f;
    m_Graph.Layer0().m_CurrentStateDuration = 2.0f;
    Animator::MatchTargetWeightMask mask { Vector3f(1.0f, 1.0f, 0.0f), 0.0f };
    Animator().MatchTarget(Vector3f(3.0f, 1.0f, 5.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0, mask, 0.2f, 0.5f);
    ASSERT_TRUE(Animator().IsMatchingTarget());
    animation::MotionOutput& motion = *records.m_Output->m_MotionOutput;
    motion.m_DeltaTime = 0.1f;
    records.m_Input->m_DeltaTime = 0.1f;

    // Before the window the motion is left alone.
    Animator().TargetMatch();
    EXPECT_EQ(0.0f, float(math::length(animation::MotionOutputGetDeltaPosition(motion))));

    // Inside it the frame covers its share of the remaining time: (0.1 / 2) / (0.5 - 0.3) = 0.25.
    m_Graph.Layer0().m_CurrentStatePreviousTime = 0.3f;
    Animator().TargetMatch();
    math::_float4 delta = animation::MotionOutputGetDeltaPosition(motion);
    EXPECT_NEAR(0.75f, delta.x, 1e-4f);
    EXPECT_NEAR(0.25f, delta.y, 1e-4f);
    EXPECT_NEAR(0.0f, delta.z, 1e-4f) << "the mask leaves z alone";
    EXPECT_TRUE(Animator().IsMatchingTarget());

    // At the window's end the whole remaining distance is taken and the match ends.
    motion.m_Velocity = math::float4Zero();
    m_Graph.Layer0().m_CurrentStatePreviousTime = 0.5f;
    Animator().TargetMatch();
    delta = animation::MotionOutputGetDeltaPosition(motion);
    EXPECT_NEAR(3.0f, delta.x, 1e-4f);
    EXPECT_NEAR(1.0f, delta.y, 1e-4f);
    EXPECT_FALSE(Animator().IsMatchingTarget());
}

TEST_F(AnimatorScriptingTest, ATransitionDuringAMatchCompletesItOnTheGoal)
{
    ScriptedAvatarRecords records;
    records.Bind(Animator());
    m_Graph.PlayOwned();
    m_Graph.Layer0().m_CurrentStatePreviousTime = 0.3f;
    m_Graph.Layer0().m_CurrentStateDuration = 1.0f;
    Animator::MatchTargetWeightMask mask { Vector3f(1.0f, 1.0f, 1.0f), 1.0f };
    Animator().MatchTarget(Vector3f(0.0f, 0.0f, 2.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0, mask, 0.2f, 0.9f);
    ASSERT_TRUE(Animator().IsMatchingTarget());
    animation::MotionOutput& motion = *records.m_Output->m_MotionOutput;
    motion.m_DeltaTime = 0.1f;
    records.m_Input->m_DeltaTime = 0.1f;
    m_Graph.Layer0().m_InTransition = true;
    Animator().TargetMatch();
    EXPECT_NEAR(2.0f, animation::MotionOutputGetDeltaPosition(motion).z, 1e-4f);
    EXPECT_FALSE(Animator().IsMatchingTarget());
    AnimatorScriptingTestAccess::SetMatchComplete(Animator(), false);
    m_Graph.Layer0().m_InTransition = false;
}

// ---- Recorder ----

namespace
{
class AnimatorRecorderTest : public AnimatorScriptingTest
{
protected:
    void SetUp() override
    {
        m_Records.Bind(Animator());
        m_Graph.PlayOwned();
    }
    // One frame: the root's x and the "Speed" parameter carry the frame's number.
    void RecordFrames(int count, float deltaTime)
    {
        for (int i = 1; i <= count; ++i)
        {
            AnimatorScriptingTestAccess::AvatarMemory(Animator())->m_AvatarX.t.x = float(i);
            m_Graph.GetPlayable(0).SetFloat(ScriptedId("Speed"), float(i));
            Animator().Record(deltaTime);
        }
    }
    float RootX() { return AnimatorScriptingTestAccess::AvatarMemory(Animator())->m_AvatarX.t.x; }

    ScriptedAvatarRecords m_Records;
};
} // namespace

TEST_F(AnimatorRecorderTest, ARingOfThreeKeepsTheLastThreeFrames)
{
    Animator().StartRecording(3);
    ASSERT_EQ(Animator::kRecorderModeRecord, Animator().GetRecorderMode());
    EXPECT_NE(0u, AnimatorScriptingTestAccess::AvatarMemorySize(Animator())) << "the memory became a blob copy";
    RecordFrames(5, 0.1f);
    EXPECT_NEAR(0.2f, Animator().GetRecorderStartTime(), 1e-6f) << "the time of frame 3";
    EXPECT_NEAR(0.4f, Animator().GetRecorderStopTime(), 1e-6f);
}

TEST_F(AnimatorRecorderTest, TooManyFramesAreCutTo10000WithOneWarning)
{
    ConsoleCapture console;
    Animator().StartRecording(20000);
    EXPECT_EQ(1,
        console.Count("Could not allocate requested frameCount for Animator Recording. 10000 frames "
                      "where allocated."));
    RecordFrames(2, 0.5f);
    EXPECT_EQ(0.0f, Animator().GetRecorderStartTime());
    EXPECT_EQ(0.5f, Animator().GetRecorderStopTime());
}

TEST_F(AnimatorRecorderTest, ASeekPlaysTheFrameAtItsTimeClampedToTheRecording)
{
    Animator().StartRecording(0);
    RecordFrames(4, 0.25f);
    Animator().StopRecording();
    Animator().SetPlaybackTime(0.3f);
    EXPECT_EQ(4.0f, RootX()) << "outside playback the time is refused";
    Animator().StartPlayback();
    ASSERT_EQ(Animator::kRecorderModePlayback, Animator().GetRecorderMode());
    const struct
    {
        float time;
        float frame;
        float deltaLeft;
    } cases[] = { { 0.3f, 2.0f, 0.05f }, { -1.0f, 1.0f, -1.0f }, { 9.0f, 4.0f, 8.25f }, { 0.5f, 3.0f, 0.0f } };
    for (const auto& c : cases)
    {
        Animator().SetPlaybackTime(c.time);
        EXPECT_EQ(c.frame, RootX()) << c.time;
        EXPECT_EQ(c.frame, ScriptedFloat(m_Graph.GetPlayable(0), "Speed")) << c.time;
        EXPECT_NEAR(c.deltaLeft, Animator().GetPlaybackDeltaTime(), 1e-5f) << c.time;
        EXPECT_EQ(c.time, Animator().GetPlaybackTime());
    }
    EXPECT_TRUE(m_Graph.GetPlayable(0).GetMemory().m_ControllerMemory->m_InPlayback);
    Animator().StopPlayback();
    EXPECT_FALSE(m_Graph.GetPlayable(0).GetMemory().m_ControllerMemory->m_InPlayback);
    EXPECT_EQ(-1.0f, Animator().GetPlaybackTime());
}

TEST_F(AnimatorRecorderTest, ANegativeSpeedNeedsTheRecorderAndModesExcludeEachOther)
{
    Animator().SetSpeed(-1.0f);
    EXPECT_EQ(0.0f, Animator().GetSpeed()) << "offline";
    Animator().StartRecording(0);
    Animator().SetSpeed(-1.0f);
    EXPECT_EQ(-1.0f, Animator().GetSpeed());
    EXPECT_TRUE(Animator().IsAutoPlayingBack());
    EXPECT_TRUE(m_Graph.GetPlayable(0).GetMemory().m_ControllerMemory->m_InPlayback);
    EXPECT_EQ(-1.0f, m_Graph.GetPlayable(0).GetMemory().m_ControllerInput->m_AnimatorSpeed);
    RecordFrames(1, 0.1f);
    EXPECT_EQ(-1.0f, Animator().GetRecorderStopTime()) << "recording pauses while playing back";
    Animator().StartPlayback();
    EXPECT_EQ(Animator::kRecorderModeRecord, Animator().GetRecorderMode());
    Animator().StopRecording();
    Animator().StartPlayback();
    Animator().StartRecording(0);
    EXPECT_EQ(Animator::kRecorderModePlayback, Animator().GetRecorderMode());
    Animator().StopPlayback();
    EXPECT_EQ(0.0f, Animator().GetSpeed()) << "stopping playback with a negative speed";
}

TEST_F(AnimatorScriptingTest, RecordingNeedsBoundAvatarRecords)
{
    Animator().StartRecording(5);
    EXPECT_EQ(Animator::kRecorderModeOffline, Animator().GetRecorderMode());
}
