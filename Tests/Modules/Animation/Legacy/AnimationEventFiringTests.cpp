#include "Tests/Modules/Animation/Legacy/LegacyAnimationTestSupport.h"

#include <string>
#include <vector>

namespace
{
class AnimationEventFiringTest : public LegacyAnimationTest
{
protected:
    // A component on its own node playing one clip of length 1 s with events at the given times
    // (named "e<time>"), started at time 0.
    AnimationState& Play(int wrapMode, std::initializer_list<float> times)
    {
        m_Node = MakeNode("root");
        m_Animation = &AttachAnimation(m_Node);
        AnimationClip& clip = MakeClip("clip", wrapMode);
        AddLinearX(clip, "", 0.0f, 1.0f, 1.0f);
        for (float time : times)
            AddEvent(clip, time, ("e" + std::to_string(time).substr(0, 4)).c_str());
        m_Animation->SetClips({ PPtr<AnimationClip>(&clip) });
        m_Animation->Play(VeltoStr("clip"), 0);
        return *m_Animation->GetState(VeltoStr("clip"));
    }
    std::vector<float> FiredTimes() const
    {
        std::vector<float> times;
        for (const FiredEvent& event : s_Fired)
            times.push_back(event.eventTime);
        return times;
    }
    void StepTo(double time)
    {
        SetNow(time);
        m_Animation->UpdateAnimation(time);
    }

    TestSceneNode m_Node {};
    Animation* m_Animation = nullptr;
};
} // namespace

TEST_F(AnimationEventFiringTest, ALoopStepOverTheEndFiresBothSidesOnce)
{
    AnimationState& state = Play(kWrapLoop, { 0.1f, 0.9f });
    state.SetTime(0.8);
    StepTo(0.4);
    EXPECT_EQ((std::vector<float> { 0.9f, 0.1f }), FiredTimes());
    StepTo(0.45);
    EXPECT_EQ(2u, s_Fired.size()) << "nothing fires twice";
}

TEST_F(AnimationEventFiringTest, AStepOverSeveralLoopsSkipsTheLoopsBetween)
{
    AnimationState& state = Play(kWrapLoop, { 0.1f, 0.5f, 0.9f });
    state.SetTime(0.8);
    StepTo(2.4);
    EXPECT_EQ((std::vector<float> { 0.9f, 0.1f }), FiredTimes()) << "only 0.8 to 1.0 and 0.0 to 0.2";
}

TEST_F(AnimationEventFiringTest, APingPongEndEventFiresOncePerTurn)
{
    Play(kWrapPingPong, { 0.5f, 1.0f });
    for (int i = 1; i <= 13; ++i)
        StepTo(i * 0.25);
    int endFires = 0;
    int middleFires = 0;
    for (const FiredEvent& event : s_Fired)
        (event.eventTime == 1.0f ? endFires : middleFires)++;
    EXPECT_EQ(2, endFires) << "turns at the end at 1 s and 3 s";
    EXPECT_EQ(3, middleFires) << "0.5 s going up, down and up again";
}

TEST_F(AnimationEventFiringTest, AOnceEventAtTheEndFiresWhenReachedAndNeverAgain)
{
    Play(kWrapOnce, { 1.0f });
    StepTo(0.5);
    EXPECT_TRUE(s_Fired.empty());
    StepTo(1.0);
    EXPECT_EQ(1u, s_Fired.size());
}

TEST_F(AnimationEventFiringTest, ACallbackSettingTheTimeStopsTheRemainingEvents)
{
    AnimationState& state = Play(kWrapLoop, { 0.2f, 0.4f, 0.6f });
    s_OnEvent = [](AnimationEvent& event, AnimationState& sender)
    {
        if (event.time == 0.2f)
            sender.SetTime(0.1);
    };
    StepTo(0.7);
    EXPECT_EQ((std::vector<float> { 0.2f }), FiredTimes());
    EXPECT_FLOAT_EQ(0.1f, state.GetWrappedTime()) << "the callback's time is kept";
    s_OnEvent = nullptr;
    StepTo(0.75);
    EXPECT_EQ(1u, s_Fired.size()) << "the next update searches from the new time";
}

TEST_F(AnimationEventFiringTest, ACallbackReversingTheSpeedFiresTheEarlierEventsOnTheWayBack)
{
    AnimationState& state = Play(kWrapLoop, { 0.2f, 0.4f, 0.6f });
    s_OnEvent = [](AnimationEvent& event, AnimationState& sender)
    {
        if (event.time == 0.4f && sender.GetSpeed() > 0.0f)
            sender.SetSpeed(-1.0f);
    };
    StepTo(0.5);
    EXPECT_FLOAT_EQ(0.4f, state.GetWrappedTime()) << "it turns at the event";
    EXPECT_NEAR(0.4, state.GetTime(), 1e-6);
    StepTo(0.8);
    EXPECT_EQ((std::vector<float> { 0.2f, 0.4f, 0.2f }), FiredTimes());
}

TEST_F(AnimationEventFiringTest, ACallbackStoppingTheSpeedHoldsAtTheEventAndResumesAfterIt)
{
    AnimationState& state = Play(kWrapLoop, { 0.2f, 0.4f, 0.6f });
    s_OnEvent = [](AnimationEvent& event, AnimationState& sender)
    {
        if (event.time == 0.2f)
            sender.SetSpeed(0.0f);
    };
    StepTo(0.5);
    EXPECT_EQ(AnimationState::kEventHeld, state.GetEventCursor());
    EXPECT_FLOAT_EQ(0.2f, state.GetWrappedTime());
    s_OnEvent = nullptr;
    state.SetSpeed(1.0f);
    StepTo(0.8);
    EXPECT_EQ((std::vector<float> { 0.2f, 0.4f }), FiredTimes()) << "0.2 does not fire again";
}
