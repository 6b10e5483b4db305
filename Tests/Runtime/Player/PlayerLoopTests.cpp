#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Every call that reaches a slot or the recording device, in order: slot numbers as text, device
// calls by name.
std::vector<std::string> s_Calls;

template<int Slot>
void RecordSlot()
{
    s_Calls.push_back(std::to_string(Slot));
}

template<int... Slots>
void FillRecordingSlots(std::integer_sequence<int, Slots...>)
{
    ((gPlayerLoopCallbacks.slots[Slots] = &RecordSlot<Slots>), ...);
}

int CountOf(const std::string& call)
{
    int count = 0;
    for (const std::string& made : s_Calls)
        count += made == call;
    return count;
}

class RecordingDevice : public PlayerLoopDevice
{
public:
    int GetPresentMode() override { return presentMode; }
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    bool IsInsideFrame() override { return m_Inside; }
    void BeginFrame() override
    {
        m_Inside = true;
        s_Calls.push_back("begin");
    }
    void EndFrame() override { m_Inside = false; }
    void PresentFrame() override { s_Calls.push_back("present"); }
    void ResetFrameStats() override { }
    void EndGeometryJobFrame() override { }
    bool GetSRGBWrite() override { return false; }
    void SetSRGBWrite(bool) override { }
    void SetStereoTarget(int) override { }
    void SwapDynamicVBOBuffers() override { }
    int GetMaxSupportedVSyncCount() override { return 0; }

    int presentMode = 0;

private:
    bool m_Inside = false;
};

class ResolutionSteps : public PlayerLoopSteps
{
public:
    bool ApplyRequestedResolution() override { return std::exchange(changeResolution, false); }
    bool changeResolution = false;
};

// A time manager on a scripted clock in its slot, the world playing, every slot recording.
class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        g_ScriptedNow = 10.0;
        SetTimeManagerClock(&kScriptedClock);
        m_Time
            = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Time);
        SetManagerPtrInContext(kTimeManager, m_Time);
        m_Time->ResetTime(true);
        ResetPlayerLoopStateForTests();
        FillRecordingSlots(std::make_integer_sequence<int, kPlayerLoopSlotCount>());
        SetIsWorldPlaying(true);
        s_Calls.clear();
    }
    void TearDown() override
    {
        gPlayerLoopCallbacks = PlayerLoopCallbacks();
        SetPlayerLoopDevice(nullptr);
        SetPlayerLoopSteps(nullptr);
        ResetPlayerLoopStateForTests();
        SetIsWorldPlaying(false);
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        SetTimeManagerClock(nullptr);
    }

    void Frame(double seconds)
    {
        g_ScriptedNow += seconds;
        PlayerLoop(false, true, nullptr);
    }
    // The frame after a reset stands still and the next is a fixed 0.02 s step: past both.
    void PastTheStartFrames()
    {
        Frame(0.01);
        Frame(0.01);
        s_Calls.clear();
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(PlayerLoopTest, AFrameOfThreeFixedStepsCallsEverySlotAtItsPlaceInOrder)
{
    PastTheStartFrames();
    // The fixed time stands at 0.02 s and the frame moves to 0.09 s: three 0.02 s steps fit.
    Frame(0.07);
    const std::vector<std::string> fixedStep = { "31", "25", "10", "36", "2", "8", "28" };
    std::vector<std::string> expected = { "18", "17", "38", "34", "19", "14", "30", "31", "6" };
    expected.insert(expected.end(), fixedStep.begin() + 1, fixedStep.end());
    for (int step = 1; step < 3; ++step)
        expected.insert(expected.end(), fixedStep.begin(), fixedStep.end());
    const std::vector<std::string> rest = { "3", "7", "42", "0", "32", "23", "1", "26", "10", "27", "35", "20", "37",
        "39", "24", "14", "15", "16", "22", "21", "33", "11", "12", "40" };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(expected, s_Calls);
    EXPECT_EQ(3u, GetFrameStats().fixedStepCount);
    // Slots nobody calls, and the paused-physics refresh at a running time scale.
    for (const char* never : { "4", "9", "29" })
        EXPECT_EQ(0, CountOf(never)) << never;
}

TEST_F(PlayerLoopTest, AValidDeviceAddsTheClothAndOverlaySlotsAroundTheDrawing)
{
    RecordingDevice device;
    SetPlayerLoopDevice(&device);
    PastTheStartFrames();
    Frame(0.001);
    // In present mode 0 the previous frame is shown before this one's update.
    const std::vector<std::string> head(s_Calls.begin(), s_Calls.begin() + 5);
    EXPECT_EQ((std::vector<std::string> { "18", "17", "38", "34", "present" }), head);
    ASSERT_GE(s_Calls.size(), 10u);
    const std::vector<std::string> tail(s_Calls.end() - 10, s_Calls.end());
    EXPECT_EQ((std::vector<std::string> { "22", "5", "21", "33", "11", "12", "begin", "13", "41", "40" }), tail);
}

TEST_F(PlayerLoopTest, AZeroTimeScaleRefreshesPausedPhysicsAndRunsNoFixedStep)
{
    const float scales[] = { 0.0f, 1e-7f };
    for (float scale : scales)
    {
        m_Time->SetTimeScale(1.0f);
        PastTheStartFrames();
        m_Time->SetTimeScale(scale);
        Frame(0.1);
        Frame(0.1);
        EXPECT_EQ(2, CountOf("4")) << scale;
        EXPECT_EQ(0, CountOf("31")) << scale;
        EXPECT_EQ(0, CountOf("2")) << scale;
        EXPECT_EQ(0u, GetFrameStats().fixedStepCount) << scale;
    }
}

void NestedPlayerLoop()
{
    s_Calls.push_back("nested");
    PlayerLoop(false, true, nullptr);
}

TEST_F(PlayerLoopTest, ANestedFrameLogsTheErrorAndReturnsBeforeItsFirstStep)
{
    PastTheStartFrames();
    gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshUpdate] = &NestedPlayerLoop;
    ConsoleCapture console;
    Frame(0.001);
    EXPECT_TRUE(console.Contains("An abnormal situation has occurred: the PlayerLoop internal function has been called "
                                 "recursively."));
    EXPECT_EQ(1, CountOf("nested"));
    // The nested call got as far as the frame-start slots and no further.
    EXPECT_EQ(2, CountOf("18"));
    EXPECT_EQ(2, CountOf("17"));
    EXPECT_EQ(1, CountOf("38"));
    // The outer frame carried on and the guard is down again.
    EXPECT_EQ(1, CountOf("40"));
    EXPECT_FALSE(IsInsidePlayerLoop());
}

// Where the presents fall between frames: "|" starts each frame (slot 18 is its first call).
std::string PresentPattern()
{
    std::string pattern;
    for (const std::string& call : s_Calls)
    {
        if (call == "18")
            pattern += "|";
        else if (call == "begin")
            pattern += "d";
        else if (call == "present")
            pattern += "p";
    }
    return pattern;
}

TEST_F(PlayerLoopTest, PresentModesShowEachFrameAtTheirOwnTime)
{
    RecordingDevice device;
    ResolutionSteps steps;
    SetPlayerLoopDevice(&device);
    SetPlayerLoopSteps(&steps);
    struct Case
    {
        int mode;
        const char* pattern;
    };
    // Mode 0: the first frame is shown right after drawing, the second at the start of the
    // third; after a resolution change (applied at the end of frame 4) frame 5 is shown at once
    // again. Mode 1 shows every frame right after drawing; other modes never present.
    const Case cases[] = {
        { 0, "|dp|d|pd|pd|dp|d" },
        { 1, "|dp|dp|dp|dp|dp|dp" },
        { 2, "|d|d|d|d|d|d" },
    };
    for (const Case& c : cases)
    {
        ResetPlayerLoopStateForTests();
        device.presentMode = c.mode;
        s_Calls.clear();
        for (int frame = 1; frame <= 6; ++frame)
        {
            steps.changeResolution = frame == 4;
            Frame(0.001);
        }
        EXPECT_EQ(c.pattern, PresentPattern()) << "mode " << c.mode;
    }
}

TEST_F(PlayerLoopTest, ThePresentStartsTheFrameStatisticsAgain)
{
    RecordingDevice device;
    device.presentMode = 1;
    SetPlayerLoopDevice(&device);
    PastTheStartFrames();
    Frame(0.05);
    // Presented right after drawing: the step count and the sums measured before the present
    // start again (the render sum closes after its present).
    EXPECT_EQ(0u, GetFrameStats().fixedStepCount);
    EXPECT_EQ(0u, GetFrameStats().fixedBehaviourUpdate);
    EXPECT_EQ(0u, GetFrameStats().delayedCalls);

    device.presentMode = 0;
    Frame(0.05);
    // Mode 0 shows this frame only at the start of the next one.
    EXPECT_GT(GetFrameStats().fixedStepCount, 0u);
    EXPECT_GT(GetFrameStats().render, 0u);
}

TEST(PlayerLoopFrameRate, TheTimeManagersRateComesFromTheTargetOrTheDisplay)
{
    struct Case
    {
        int target;
        int vsync;
        float rate;
    };
    const Case cases[] = {
        { -1, 0, 1000.0f },
        { 0, 0, 1000.0f },
        { 30, 0, 30.0f },
        { 5000, 0, 1000.0f },
        // With vsync the display's rate (60 when unknown) over the count.
        { 30, 1, 60.0f },
        { 30, 2, 30.0f },
    };
    for (const Case& c : cases)
    {
        SetTargetFrameRate(c.target);
        EXPECT_FLOAT_EQ(c.rate, GetActualTargetFrameRate(c.vsync)) << c.target << " " << c.vsync;
    }
    ResetPlayerLoopStateForTests();
    EXPECT_EQ(-1, GetTargetFrameRate());
}
} // namespace
