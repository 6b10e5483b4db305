// The engine assembly's yield instructions of a script's own kind (WaitUntil, WaitWhile,
// CustomYieldInstruction, WaitForSecondsRealtime) in coroutines of a script component, stepped
// frame by frame: each resumes in the frame its condition turns, nested as the coroutine runner
// nests enumerators.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The wall clock of the time manager, which real-time waits read.
double s_CoroutineWaitWallClock = 0.0;
double CoroutineWaitWallClock()
{
    return s_CoroutineWaitWallClock;
}
void CoroutineWaitSleep(double seconds)
{
    s_CoroutineWaitWallClock += seconds;
}
const TimeManagerClock kCoroutineWaitClock = { &CoroutineWaitWallClock, &CoroutineWaitSleep };

class CoroutineWaitTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        s_CoroutineWaitWallClock = 0.0;
        SetTimeManagerClock(&kCoroutineWaitClock);
        m_Time = std::make_unique<ContextManagerForTest<TimeManager>>(kTimeManager, kClassIDTimeManager);
    }
    void TearDown() override
    {
        m_Time.reset();
        SetTimeManagerClock(nullptr);
        ScriptComponentTest::TearDown();
    }

    MonoBehaviour* Waiter() { return AddScript(*MakeGameObject("Waiter"), TestScriptClass("Waiter")); }
    // What the coroutines recorded in each of the next frames.
    std::vector<std::string> Frames(int count, double wallSecondsEach = 0.0)
    {
        std::vector<std::string> frames;
        for (int frame = 0; frame < count; ++frame)
        {
            s_CoroutineWaitWallClock += wallSecondsEach;
            Frame();
            frames.push_back(Recorded());
        }
        return frames;
    }

    std::unique_ptr<ContextManagerForTest<TimeManager>> m_Time;
};

TEST_F(CoroutineWaitTest, EachWaitResumesInTheFrameItsConditionTurns)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* coroutine;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        { "Until", { "", "", "until 3", "" } },
        { "While", { "", "while 2", "", "" } },
        // Asked once as the coroutine yields it and once in each frame after.
        { "Custom", { "", "custom 2", "", "" } },
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* waiter = Waiter();
        ASSERT_NE(nullptr, waiter->StartCoroutine(c.coroutine, nullptr)) << c.coroutine;
        EXPECT_EQ("", Recorded()) << c.coroutine;
        EXPECT_EQ(c.frames, Frames(4)) << c.coroutine;
    }
}

TEST_F(CoroutineWaitTest, AWaitInsideANestedEnumeratorHoldsTheOuterOneUntilTheInnerEnds)
{
    ASSERT_TRUE(MonoStarted());
    MonoBehaviour* waiter = Waiter();
    ASSERT_NE(nullptr, waiter->StartCoroutine("Nested", nullptr));
    // The inner enumerator's first step runs as the outer one yields it.
    EXPECT_EQ("inner 0", Recorded());
    const std::vector<std::string> expected = { "inner 1", "", "", "inner done 4,outer 4", "" };
    EXPECT_EQ(expected, Frames(5));
}

TEST_F(CoroutineWaitTest, ARealTimeWaitCountsTheWallClockAndNotGameTime)
{
    ASSERT_TRUE(MonoStarted());
    MonoBehaviour* waiter = Waiter();
    ASSERT_NE(nullptr, waiter->StartCoroutine("Realtime", nullptr));
    ASSERT_NE(nullptr, waiter->StartCoroutine("GameTime", nullptr));
    // Frames of 0.02 s of game time each while 0.3 s pass on the wall clock: half a second of
    // real time is over in the second frame, long before half a second of game time.
    const std::vector<std::string> expected = { "", "realtime 2", "" };
    EXPECT_EQ(expected, Frames(3, 0.3));
}
} // namespace
