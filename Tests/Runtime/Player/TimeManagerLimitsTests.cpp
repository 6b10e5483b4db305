// The time manager's limits: stored values a damaged file gives are held to what the setters take,
// and no frame runs more fixed steps than its largest advance needs, whatever the values.
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class TimeManagerLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        g_ScriptedNow = 100.0;
        SetTimeManagerClock(&kScriptedClock);
        m_Time = Make();
        m_Time->ResetTime(true);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Time);
        SetTimeManagerClock(nullptr);
    }

    static TimeManager* Make()
    {
        return static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void Frame(double seconds)
    {
        g_ScriptedNow += seconds;
        m_Time->Update();
    }
    // Steps as the player loop does, with a bound of the test's own far above any limit.
    uint32_t RunFixedSteps()
    {
        uint32_t steps = 0;
        while (steps < 2000000 && m_Time->StepFixedTime())
            ++steps;
        return steps;
    }

    TimeManager* m_Time = nullptr;
};

// The three stored floats close the manager's data: a damaged file's values are put there.
TEST_F(TimeManagerLimitsTest, StoredTimesOutsideWhatTheSettersTakeAreRefusedNamingTheValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float stored[3]; // fixed timestep, maximum allowed timestep, time scale
        float loaded[3];
        const char* line; // the error, or null when the values load silently
    };
    const Case cases[] = {
        { { 0.02f, 1.0f / 3.0f, 2.79e29f }, { 0.02f, 1.0f / 3.0f, 1.0f },
            "The time manager stores the time scale 2.79e+29, outside 0 to 100: 1 is used instead." },
        { { 0.02f, 1.0f / 3.0f, 1e30f }, { 0.02f, 1.0f / 3.0f, 1.0f }, "the time scale 1e+30, outside 0 to 100" },
        { { 0.02f, 1.0f / 3.0f, nan }, { 0.02f, 1.0f / 3.0f, 1.0f }, "the time scale nan, outside 0 to 100" },
        { { 0.02f, 1.0f / 3.0f, -0.5f }, { 0.02f, 1.0f / 3.0f, 1.0f }, "the time scale -0.5, outside 0 to 100" },
        { { nan, 1.0f / 3.0f, 1.0f }, { 0.02f, 1.0f / 3.0f, 1.0f },
            "The time manager stores the fixed timestep nan, no finite number: 0.02 is used instead." },
        { { -inf, 1.0f / 3.0f, 1.0f }, { 0.02f, 1.0f / 3.0f, 1.0f }, "the fixed timestep -inf, no finite number" },
        { { 0.02f, inf, 1.0f }, { 0.02f, 1.0f / 3.0f, 1.0f },
            "the maximum allowed timestep inf, no finite number: 0.333333 is used instead." },
        { { 0.02f, nan, 1.0f }, { 0.02f, 1.0f / 3.0f, 1.0f }, "the maximum allowed timestep nan" },
        // The found damaged manager: every value wrong at once, each named.
        { { 2.1e-10f, 2.7e20f, 2.79e29f }, { 0.0001f, 2.7e20f, 1.0f }, "the time scale 2.79e+29" },
        // What the setters take, or clamp silently, loads so.
        { { 0.0f, 0.0f, 100.0f }, { 0.0001f, 0.0001f, 100.0f }, nullptr },
        { { 20.0f, 1.0f, 0.0f }, { 10.0f, 10.0f, 0.0f }, nullptr },
        { { 0.05f, 1e30f, 2.0f }, { 0.05f, 1e30f, 2.0f }, nullptr },
    };
    dynamic_array<uint8_t> good;
    ASSERT_TRUE(WriteObjectToVector(*m_Time, &good));
    const float defaults[3] = { 0.02f, 1.0f / 3.0f, 1.0f };
    ASSERT_GE(good.size(), sizeof(defaults));
    ASSERT_EQ(0, std::memcmp(good.data() + good.size() - sizeof(defaults), defaults, sizeof(defaults)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line != nullptr ? c.line : "accepted");
        dynamic_array<uint8_t> bytes = good;
        std::memcpy(bytes.data() + bytes.size() - sizeof(c.stored), c.stored, sizeof(c.stored));
        TimeManager* loaded = Make();
        ConsoleCapture console;
        ASSERT_TRUE(ReadObjectFromVector(loaded, bytes));
        CompletedReadObjectFromVector(*loaded);
        EXPECT_EQ(c.loaded[0], loaded->GetFixedDeltaTime());
        EXPECT_EQ(c.loaded[1], loaded->GetMaximumDeltaTime());
        EXPECT_EQ(c.loaded[2], loaded->GetTimeScale());
        if (c.line != nullptr)
            EXPECT_EQ(1, console.Count(c.line)) << console.Get();
        else
            EXPECT_EQ("", console.Get());
        DestroySingleObject(loaded);
    }
}

TEST_F(TimeManagerLimitsTest, TheSettersKeepTheOldStepForNoNumber)
{
    m_Time->SetFixedDeltaTime(0.05f);
    m_Time->SetMaximumDeltaTime(0.5f);
    ConsoleCapture console;
    m_Time->SetFixedDeltaTime(std::numeric_limits<float>::quiet_NaN());
    m_Time->SetMaximumDeltaTime(std::numeric_limits<float>::quiet_NaN());
    m_Time->SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.05f, m_Time->GetFixedDeltaTime());
    EXPECT_EQ(0.5f, m_Time->GetMaximumDeltaTime());
    EXPECT_EQ(1.0f, m_Time->GetTimeScale());
    EXPECT_EQ(1, console.Count("Time.fixedDeltaTime must be a number."));
    EXPECT_EQ(1, console.Count("Time.maximumDeltaTime must be a number."));
    EXPECT_EQ(1, console.Count("Time.timeScale is out of range."));
}

// Values the setters take can still ask a frame for more steps than it can run: a frame time set
// far ahead, or times so large that a step no longer moves them. No frame runs more steps than its
// largest advance needs, and the fixed time then catches up, so later frames step normally.
TEST_F(TimeManagerLimitsTest, AFrameRunsNoMoreFixedStepsThanItsLargestAdvanceNeeds)
{
    struct Case
    {
        const char* name;
        float fixedStep;
        float maximumStep;
        float scale;
        double frameTime;
        uint32_t limit;
    };
    const Case cases[] = {
        // ceil(1/3 / 0.02) + 2 steps.
        { "a frame time set an hour ahead", 0.02f, 1.0f / 3.0f, 1.0f, 3600.0, 19 },
        { "at the largest scale", 0.02f, 1.0f / 3.0f, 100.0f, 3600.0, 1669 },
        { "a frame time where a step does not move it", 0.0001f, 1.0f / 3.0f, 1.0f, 1e30, 3336 },
        { "an endless maximum step", 0.0001f, std::numeric_limits<float>::infinity(), 100.0f, 1e30, 1000000 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Time->ResetTime(true);
        m_Time->SetFixedDeltaTime(c.fixedStep);
        m_Time->SetMaximumDeltaTime(c.maximumStep);
        m_Time->SetTimeScale(c.scale);
        // Past the frame that stands still and the 0.02 step after it.
        Frame(0.01);
        Frame(0.01);
        (void)RunFixedSteps();
        m_Time->SetTime(c.frameTime);
        EXPECT_EQ(c.limit, RunFixedSteps());
        EXPECT_EQ(m_Time->GetFrameTime(), m_Time->GetFixedTime());
        EXPECT_FALSE(m_Time->IsInsideFixedStep());
        EXPECT_EQ(m_Time->GetFrameTime(), m_Time->GetActiveTime());
        if (c.frameTime < 1e10)
        {
            // The next frame steps through its own time only.
            Frame(0.05);
            const double expected = std::floor(0.05 * c.scale / c.fixedStep + 1e-6);
            EXPECT_NEAR(expected, RunFixedSteps(), 1.0);
        }
    }
}
} // namespace
