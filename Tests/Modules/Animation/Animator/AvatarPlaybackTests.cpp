#include "Modules/Animation/Animator/AvatarPlayback.h"

#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
class AvatarPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Start = kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation); }
    void TearDown() override
    {
        EXPECT_EQ(m_Start, kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation)) << "left allocated";
    }
    // Frames 0 to count - 1, each dt apart, frame i with pivot weight i.
    static void RecordFrames(AvatarPlayback& playback, int count, float dt)
    {
        for (int i = 0; i < count; ++i)
        {
            kelvora::animation::AvatarMemory memory;
            memory.m_PivotWeight = float(i);
            playback.RecordFrame(dt, &memory, nullptr);
        }
    }
    static float PlayedWeight(AvatarPlayback& playback, float time, float& frameTime)
    {
        kelvora::animation::AvatarMemory* avatar = nullptr;
        kelvora::animation::ControllerMemory* controller = nullptr;
        frameTime = playback.PlayFrame(time, avatar, controller);
        EXPECT_EQ(nullptr, controller);
        return avatar != nullptr ? avatar->m_PivotWeight : -1.0f;
    }

    size_t m_Start = 0;
};
} // namespace

TEST_F(AvatarPlaybackTest, PlayingSeeksTheLastFrameAtOrBeforeTheTimeAndClampsAtBothEnds)
{
    AvatarPlayback playback(kMemAnimation);
    float frameTime = 0.0f;
    kelvora::animation::AvatarMemory* avatar = nullptr;
    kelvora::animation::ControllerMemory* controller = nullptr;
    playback.Init(0);
    EXPECT_EQ(0.0f, playback.PlayFrame(1.0f, avatar, controller));
    EXPECT_EQ(nullptr, avatar);
    EXPECT_EQ(-1.0f, playback.CursorTime());

    RecordFrames(playback, 5, 0.25f);
    EXPECT_EQ(5, playback.GetRecordedFrames());
    EXPECT_EQ(0.0f, playback.StartTime());
    EXPECT_EQ(1.0f, playback.StopTime());
    const struct
    {
        float time;
        float frameTime;
        float weight;
    } cases[] = { { 0.6f, 0.5f, 2.0f }, { 0.5f, 0.5f, 2.0f }, { -3.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 4.0f },
        { 9.0f, 1.0f, 4.0f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.weight, PlayedWeight(playback, c.time, frameTime)) << c.time;
        EXPECT_EQ(c.frameTime, frameTime) << c.time;
        EXPECT_EQ(c.frameTime, playback.CursorTime()) << c.time;
    }
}

TEST_F(AvatarPlaybackTest, ARingKeepsItsNewestFramesAndFreesTheOldest)
{
    AvatarPlayback playback(kMemAnimation);
    playback.Init(3);
    RecordFrames(playback, 5, 0.1f);
    EXPECT_EQ(3, playback.GetRecordedFrames());
    // The oldest kept frame is the third recorded.
    EXPECT_FLOAT_EQ(0.2f, playback.StartTime());
    EXPECT_FLOAT_EQ(0.4f, playback.StopTime());
    float frameTime = 0.0f;
    EXPECT_EQ(2.0f, PlayedWeight(playback, 0.0f, frameTime));
    EXPECT_EQ(4.0f, PlayedWeight(playback, 0.35f + 1.0f, frameTime));
    EXPECT_EQ(3.0f, PlayedWeight(playback, 0.35f, frameTime));
    // Recording goes on from the frame last played.
    RecordFrames(playback, 1, 0.1f);
    EXPECT_FLOAT_EQ(0.4f, playback.StopTime());
}

TEST_F(AvatarPlaybackTest, FrameCountsAreBoundedAndRecordingNeedsInit)
{
    AvatarPlayback playback(kMemAnimation);
    {
        ConsoleCapture console;
        kelvora::animation::AvatarMemory memory;
        playback.RecordFrame(0.1f, &memory, nullptr);
        EXPECT_TRUE(console.Logged("Could not record Animator. Frame allocation has failed."));
        EXPECT_EQ(-1.0f, playback.CursorTime());
    }
    {
        ConsoleCapture console;
        playback.Init(20000);
        EXPECT_EQ(1,
            console.Count(
                "Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated."));
        EXPECT_EQ(10000, playback.GetFrameCount());
    }
    ConsoleCapture quiet;
    playback.Init(-4);
    EXPECT_EQ(0, playback.GetFrameCount());
    EXPECT_EQ(5, playback.NextIndex(4));
    playback.Init(4);
    EXPECT_EQ(0, playback.NextIndex(3));
    EXPECT_TRUE(quiet.Logged(kNothingLogged));
}

TEST_F(AvatarPlaybackTest, EachFrameOwnsCopiesOfBothMemories)
{
    AvatarPlayback playback(kMemAnimation);
    playback.Init(2);
    kelvora::animation::AvatarMemory avatar;
    avatar.m_Pivot = math::_float4(1.0f, 2.0f, 3.0f, 0.0f);
    kelvora::animation::ControllerMemory controller;
    controller.m_FirstEval = kelvora::animation::kControllerEvaluated;
    controller.m_InPlayback = true;
    playback.RecordFrame(0.0f, &avatar, &controller);
    // The originals change after recording; the frame keeps what they were.
    avatar.m_Pivot.y = 9.0f;
    controller.m_InPlayback = false;
    kelvora::animation::AvatarMemory* avatarCopy = nullptr;
    kelvora::animation::ControllerMemory* controllerCopy = nullptr;
    playback.PlayFrame(0.0f, avatarCopy, controllerCopy);
    ASSERT_NE(nullptr, avatarCopy);
    ASSERT_NE(nullptr, controllerCopy);
    EXPECT_NE(&avatar, avatarCopy);
    EXPECT_EQ(2.0f, avatarCopy->m_Pivot.y);
    EXPECT_EQ(kelvora::animation::kControllerEvaluated, controllerCopy->m_FirstEval);
    EXPECT_TRUE(controllerCopy->m_InPlayback);
    EXPECT_EQ(0u, controllerCopy->m_StateMachineCount);
}
