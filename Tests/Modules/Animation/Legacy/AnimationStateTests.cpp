#include "Modules/Animation/Legacy/AnimationState.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Legacy/LegacyAnimationTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class AnimationStateTest : public LegacyAnimationTest
{
protected:
    // A state of a legacy clip whose range is 0 to length.
    AnimationState& MakeState(int wrapMode, float length = 1.0f)
    {
        AnimationClip& clip = MakeClip("clip");
        AddLinearX(clip, "", 0.0f, 1.0f, length);
        m_States.emplace_back(new AnimationState());
        m_States.back()->Init(VeltoStr("clip"), &clip, m_Now, wrapMode, false);
        return *m_States.back();
    }
    void TearDown() override
    {
        m_States.clear();
        LegacyAnimationTest::TearDown();
    }
    std::vector<std::unique_ptr<AnimationState>> m_States;
};

float WeightBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
} // namespace

TEST_F(AnimationStateTest, SetTimeWrapsByTheWrapMode)
{
    struct Row
    {
        int wrapMode;
        double time;
        float wrapped;
    };
    const Row rows[] = {
        { kWrapLoop, 2.5, 0.5f },
        { kWrapPingPong, 2.5, 0.5f },
        { kWrapOnce, 2.5, 1.0f },
        { kWrapClampForever, 2.5, 1.0f },
        { kWrapDefault, 2.5, 2.5f },
        { kWrapLoop, -0.25, 0.75f },
        { kWrapPingPong, 1.25, 0.75f },
        { kWrapOnce, -1.0, 0.0f },
        { kWrapLoop, 0.5, 0.5f },
    };
    for (const Row& row : rows)
    {
        AnimationState& state = MakeState(row.wrapMode);
        state.SetTime(row.time);
        EXPECT_FLOAT_EQ(row.wrapped, state.GetWrappedTime()) << "mode " << row.wrapMode << " time " << row.time;
        EXPECT_DOUBLE_EQ(row.time, state.GetTime());
        EXPECT_EQ(AnimationState::kEventSearch, state.GetEventCursor());
    }
}

TEST_F(AnimationStateTest, StopTimesFollowWrapModeAndDirection)
{
    AnimationState& once = MakeState(kWrapOnce, 2.0f);
    EXPECT_FLOAT_EQ(2.0f, once.GetStopTime());
    once.SetSpeed(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, once.GetStopTime());
    AnimationState& loop = MakeState(kWrapLoop);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), loop.GetStopTime());
    loop.SetSpeed(-1.0f);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), loop.GetStopTime());
}

TEST_F(AnimationStateTest, AShortFadeEndsAtTheNextUpdateAndAFasterFadeIsKept)
{
    AnimationState& state = MakeState(kWrapLoop);
    state.SetEnabled(true);
    state.SetWeightTarget(1.0f, 0.001f, false);
    EXPECT_FLOAT_EQ(100000.0f, state.GetWeightDelta());
    TestSceneNode node = MakeNode("root");
    Animation& animation = AttachAnimation(node);
    SetNow(0.01);
    EXPECT_FALSE(state.UpdateAnimationState(m_Now, animation));
    EXPECT_FLOAT_EQ(1.0f, state.GetWeight());
    EXPECT_FALSE(state.IsFading());

    state.SetWeightTarget(0.0f, 0.1f, true);
    EXPECT_FLOAT_EQ(-10.0f, state.GetWeightDelta());
    state.SetWeightTarget(0.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(-10.0f, state.GetWeightDelta()) << "a slower fade to the same target does not slow it down";
    state.SetWeightTarget(0.5f, 1.0f, true);
    EXPECT_FLOAT_EQ(-0.5f, state.GetWeightDelta());
}

TEST_F(AnimationStateTest, AOnceStateFadesOutBeforeItsEndAndStopsAtZero)
{
    AnimationState& state = MakeState(kWrapOnce, 1.0f);
    TestSceneNode node = MakeNode("root");
    Animation& animation = AttachAnimation(node);
    state.SetEnabled(true);
    state.SetWeightTargetImmediate(1.0f, false);
    state.SetupFadeout(0.3f);

    SetNow(0.6);
    EXPECT_FALSE(state.UpdateAnimationState(m_Now, animation));
    EXPECT_FLOAT_EQ(1.0f, state.GetWeight());
    EXPECT_FALSE(state.GetFadeOutStarted());

    // 0.05 s past the fade's start: moved by the overshoot, then by the frame.
    SetNow(0.75);
    EXPECT_FALSE(state.UpdateAnimationState(m_Now, animation));
    EXPECT_TRUE(state.GetFadeOutStarted());
    EXPECT_NEAR(1.0f - (0.05f + 0.15f) / 0.3f, state.GetWeight(), 1e-5f);

    SetNow(0.95);
    EXPECT_TRUE(state.UpdateAnimationState(m_Now, animation));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_FLOAT_EQ(0.0f, state.GetWeight());
    EXPECT_DOUBLE_EQ(0.0, state.GetTime()) << "a stop rewinds";

    // The one extra sample shows the state where it stopped, just above the use threshold.
    state.SetupUnstoppedState();
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_EQ(WeightBits(0x38D1ECC8u), state.GetWeight());
    EXPECT_TRUE(state.ShouldUse());
    EXPECT_FLOAT_EQ(0.95f, state.GetWrappedTime());
    state.CleanupUnstoppedState();
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_FLOAT_EQ(0.0f, state.GetWeight());
}

TEST_F(AnimationStateTest, ANoFadeOnceStateStopsTheMomentItReachesItsEnd)
{
    AnimationState& state = MakeState(kWrapOnce, 1.0f);
    TestSceneNode node = MakeNode("root");
    Animation& animation = AttachAnimation(node);
    state.SetEnabled(true);
    state.SetWeightTargetImmediate(1.0f, false);
    SetNow(0.99);
    EXPECT_FALSE(state.UpdateAnimationState(m_Now, animation));
    SetNow(1.01);
    EXPECT_TRUE(state.UpdateAnimationState(m_Now, animation));

    AnimationState& backwards = MakeState(kWrapOnce, 1.0f);
    backwards.SetTime(0.5);
    backwards.SetSpeed(-1.0f);
    backwards.SetEnabled(true);
    backwards.SetWeightTargetImmediate(1.0f, false);
    SetNow(1.6);
    EXPECT_TRUE(backwards.UpdateAnimationState(m_Now, animation)) << "with speed -1 it ends at the range start";
}

TEST_F(AnimationStateTest, LoopAndClampForeverNeverStopByThemselves)
{
    TestSceneNode node = MakeNode("root");
    Animation& animation = AttachAnimation(node);
    for (int mode : { kWrapLoop, kWrapClampForever, kWrapPingPong })
    {
        AnimationState& state = MakeState(mode, 1.0f);
        state.SetEnabled(true);
        state.SetWeightTargetImmediate(1.0f, false);
        for (int i = 1; i <= 30; ++i)
            EXPECT_FALSE(state.UpdateAnimationState(m_Now + i * 0.25, animation)) << "mode " << mode;
        EXPECT_TRUE(state.GetEnabled());
    }
}

TEST_F(AnimationStateTest, AStateEnabledAfterTenSecondsDoesNotJump)
{
    TestSceneNode node = MakeNode("root");
    Animation& animation = AttachAnimation(node);
    AnimationState& state = MakeState(kWrapLoop, 20.0f);
    SetNow(10.0);
    state.SetEnabled(true);
    SetNow(10.1);
    state.UpdateAnimationState(m_Now, animation);
    EXPECT_NEAR(0.1, state.GetTime(), 1e-6);
}

TEST_F(AnimationStateTest, StopKeepsTheWeightAndMarksAutomaticClonesForDeletion)
{
    AnimationState& state = MakeState(kWrapLoop);
    state.SetEnabled(true);
    state.SetWeight(0.7f);
    state.SetTime(0.4);
    state.Stop();
    EXPECT_FLOAT_EQ(0.7f, state.GetWeight());
    EXPECT_DOUBLE_EQ(0.0, state.GetTime());
    EXPECT_FALSE(state.IsDeletePending());

    AnimationState& clone = MakeState(kWrapLoop);
    clone.SetAutoCleanup();
    clone.Stop();
    EXPECT_FALSE(clone.IsDeletePending()) << "a disabled clone is not marked";
    clone.SetEnabled(true);
    clone.Stop();
    EXPECT_TRUE(clone.IsDeletePending());
}

TEST_F(AnimationStateTest, MixingTransformsSelectTransformsAndTheirChildren)
{
    TestSceneNode root = MakeNode("root");
    TestSceneNode arm = MakeNode("arm", root.transform);
    TestSceneNode hand = MakeNode("hand", arm.transform);
    TestSceneNode leg = MakeNode("leg", root.transform);
    AnimationState& state = MakeState(kWrapLoop);
    EXPECT_TRUE(state.ShouldMixTransform(*leg.transform)) << "no entries mix everything";

    state.ClearDirtyMask();
    state.AddMixingTransform(*arm.transform, true);
    EXPECT_EQ(AnimationState::kRebuildCurves, state.GetDirtyMask());
    state.AddMixingTransform(*leg.transform, false);
    EXPECT_TRUE(state.ShouldMixTransform(*arm.transform));
    EXPECT_TRUE(state.ShouldMixTransform(*hand.transform));
    EXPECT_TRUE(state.ShouldMixTransform(*leg.transform));
    EXPECT_FALSE(state.ShouldMixTransform(*root.transform));

    state.RemoveMixingTransform(*arm.transform);
    EXPECT_FALSE(state.ShouldMixTransform(*hand.transform));

    ConsoleCapture console;
    state.ClearDirtyMask();
    state.RemoveMixingTransform(*hand.transform);
    EXPECT_TRUE(console.Contains("RemoveMixingTransform couldn't find transform 'hand' in a list of mixing transforms. "
                                 "You can only remove transforms that have been added through AddMixingTransform"))
        << console.Get();
    EXPECT_EQ(AnimationState::kRebuildCurves, state.GetDirtyMask());
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsLoggedAndTimeStillMoves)
{
    TestSceneNode node = MakeNode("root");
    Animation& animation = AttachAnimation(node);
    AnimationState& state = MakeState(3);
    state.SetEnabled(true);
    ConsoleCapture console;
    state.UpdateAnimationState(m_Now + 1.5, animation);
    EXPECT_TRUE(console.Contains("Unknown wrapMode"));
    EXPECT_FLOAT_EQ(1.5f, state.GetWrappedTime());
}

TEST_F(AnimationStateTest, AClipGoingAwayLeavesItsStatesWithoutClip)
{
    AnimationState& state = MakeState(kWrapLoop);
    AnimationClip* clip = state.GetClip();
    state.ClearDirtyMask();
    AnimationState::DidModifyAnimationClip(nullptr, clip->GetAnimationStateList());
    EXPECT_EQ(nullptr, state.GetClip());
    EXPECT_FALSE(state.ShouldUse());
    EXPECT_EQ(AnimationState::kRebuildCurves, state.GetDirtyMask());
    EXPECT_TRUE(clip->GetAnimationStateList().empty());
}
