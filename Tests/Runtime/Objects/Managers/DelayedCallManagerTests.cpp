#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/DelayedCallTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
// What the calls did, in order: "<tag>" for a call, "~<tag>" for a clean-up.
std::vector<std::string> g_Log;

// User data of the test calls: a tag to log, and optionally something to do inside the call.
struct CallRecord
{
    std::string tag;
    void (*action)(Object* object, CallRecord& record) = nullptr;
    void* argument = nullptr;
};

void LogCall(Object* object, void* userData)
{
    CallRecord& record = *static_cast<CallRecord*>(userData);
    g_Log.push_back(record.tag);
    if (record.action != nullptr)
        record.action(object, record);
}

void OtherCall(Object*, void* userData)
{
    g_Log.push_back(static_cast<CallRecord*>(userData)->tag + "!");
}

void LogCleanup(void* userData)
{
    g_Log.push_back("~" + static_cast<CallRecord*>(userData)->tag);
}

bool TagIs(void* userData, void* filterData)
{
    return static_cast<CallRecord*>(userData)->tag == static_cast<const char*>(filterData);
}

typedef std::vector<std::string> Log;

class DelayedCallManagerTest : public DelayedCallFixture
{
protected:
    void SetUp() override
    {
        DelayedCallFixture::SetUp();
        g_Log.clear();
    }

    CallRecord& Record(const char* tag)
    {
        m_Records.push_back(CallRecord());
        m_Records.back().tag = tag;
        return m_Records.back();
    }

    void Schedule(Object* target, CallRecord& record, float delay, int mode, float repeatRate = 0.0f)
    {
        if (m_ScheduleForLiveObject)
            CallDelayedForLiveObject(&LogCall, *target, delay, &record, repeatRate, &LogCleanup, mode);
        else
            CallDelayed(&LogCall, PPtr<Object>(target), delay, &record, repeatRate, &LogCleanup, mode);
    }
    // Scheduled for an object the caller holds (its pointer kept) rather than by its id.
    bool m_ScheduleForLiveObject = false;

    Log TakeLog()
    {
        Log log = g_Log;
        g_Log.clear();
        return log;
    }

    // Stable addresses: calls keep pointers to their records.
    std::deque<CallRecord> m_Records;
};

TEST_F(DelayedCallManagerTest, CallMadeInsideADrainWaitsForTheNextDrain)
{
    Object* target = MakeTarget();
    CallRecord& inner = Record("inner");
    CallRecord& outer = Record("outer");
    outer.argument = &inner;
    outer.action = [](Object* object, CallRecord& record)
    {
        CallDelayed(&LogCall, PPtr<Object>(object), 0.0f, record.argument, 0.0f, &LogCleanup,
            DelayedCallManager::kDelayedCallFrame);
    };
    Schedule(target, outer, 0.0f, DelayedCallManager::kDelayedCallFrame);

    FrameDrain(0.0);
    EXPECT_EQ((Log { "outer", "~outer" }), TakeLog());
    // The second drain of the same frame (after the late update) is already a later drain.
    m_Manager->Update(DelayedCallManager::kDelayedCallFrame);
    EXPECT_EQ((Log { "inner", "~inner" }), TakeLog());
    EXPECT_EQ(0u, m_Manager->GetCallCount());
}

TEST_F(DelayedCallManagerTest, RepeatingCallCatchesUpInOneDrainInTimeOrder)
{
    Object* target = MakeTarget();
    CallRecord& tick = Record("tick");
    CallRecord& between = Record("between");
    m_Clock.m_Frame = 0.0;
    Schedule(target, tick, 0.1f, DelayedCallManager::kDelayedCallFrame, 0.1f);
    // Due times are the clock plus the float delay, widened.
    const double lastRun = static_cast<double>(0.1f);
    FrameDrain(lastRun);
    EXPECT_EQ(Log { "tick" }, TakeLog());

    // Due 0.15 after the last run: between the first and second catch-up runs.
    Schedule(target, between, 0.15f, DelayedCallManager::kDelayedCallFrame);
    FrameDrain(lastRun + 0.35);
    EXPECT_EQ((Log { "tick", "between", "~between", "tick", "tick" }), TakeLog());

    // Caught up: next due 0.4 after the last run.
    FrameDrain(lastRun + 0.39);
    EXPECT_TRUE(TakeLog().empty());
    FrameDrain(lastRun + 0.41);
    EXPECT_EQ(Log { "tick" }, TakeLog());
    // A repeating call never ends by itself; its clean-up runs when it is cancelled.
    m_Manager->CancelAllCallDelayed(PPtr<Object>(target));
    EXPECT_EQ(Log { "~tick" }, TakeLog());
}

TEST_F(DelayedCallManagerTest, RepeatingCallsThatDoNotMoveForwardRunOncePerDrain)
{
    const struct
    {
        int mode;
        float rate;
        int expectedRuns; // over three drains of one frame each
    } cases[] = {
        // Download polling: next frame, rate -1.
        { DelayedCallManager::kDelayedCallFrame | DelayedCallManager::kDelayedCallNextFrame, -1.0f, 3 },
        { DelayedCallManager::kDelayedCallFrame, -1.0f, 3 },
        { DelayedCallManager::kDelayedCallFrame, 1e-30f, 3 },
    };
    for (const auto& c : cases)
    {
        Object* target = MakeTarget();
        CallRecord& poll = Record("poll");
        Schedule(target, poll, 0.0f, c.mode, c.rate);
        FrameDrain(1000.0);
        FrameDrain(1000.0);
        FrameDrain(1000.0);
        EXPECT_EQ(static_cast<size_t>(c.expectedRuns), TakeLog().size()) << c.mode << " " << c.rate;
        m_Manager->CancelAllCallDelayed(PPtr<Object>(target));
        TakeLog();
    }
}

TEST_F(DelayedCallManagerTest, NextFrameCallSkipsTheFrameItWasMadeIn)
{
    Object* target = MakeTarget();
    CallRecord& call = Record("call");
    FrameDrain(1.0);
    Schedule(target, call, -10.0f, DelayedCallManager::kDelayedCallFrame | DelayedCallManager::kDelayedCallNextFrame);
    m_Manager->Update(DelayedCallManager::kDelayedCallFrame);
    EXPECT_TRUE(TakeLog().empty());
    FrameDrain(1.0);
    EXPECT_EQ((Log { "call", "~call" }), TakeLog());
}

TEST_F(DelayedCallManagerTest, DrainRunsOnlyCallsSharingABitWithItsMask)
{
    const struct
    {
        int mode;
        int drainMask;
        bool runs;
    } cases[] = {
        { 7, DelayedCallManager::kDelayedCallStartup, true }, // a script's Start
        { 3, DelayedCallManager::kDelayedCallFrame, true }, // Invoke
        { 3, DelayedCallManager::kDelayedCallEndOfFrame, false },
        { 32, DelayedCallManager::kDelayedCallEndOfFrame, true },
        { 32, DelayedCallManager::kDelayedCallFrame, false },
        { 16, DelayedCallManager::kDelayedCallAfterLoad, true },
        { 16, DelayedCallManager::kDelayedCallStartup, false },
        { 64, DelayedCallManager::kDelayedCallFrame, false },
    };
    for (const auto& c : cases)
    {
        Object* target = MakeTarget();
        CallRecord& call = Record("call");
        Schedule(target, call, -10.0f, c.mode);
        FrameDrain(1.0, c.drainMask);
        EXPECT_EQ(c.runs, !TakeLog().empty()) << "mode " << c.mode << " mask " << c.drainMask;
        m_Manager->CancelAllCallDelayed(PPtr<Object>(target));
        TakeLog();
    }
}

TEST_F(DelayedCallManagerTest, DueTimeIsMeasuredOnTheClockOfTheMode)
{
    // Clocks when scheduling: fixed 10, frame 20; outside a fixed step the active clock is the
    // frame clock.
    const struct
    {
        int mode;
        double due;
    } cases[] = {
        { DelayedCallManager::kDelayedCallFixedStep, 10.5 },
        { DelayedCallManager::kDelayedCallFrame, 20.5 },
        { DelayedCallManager::kDelayedCallFixedStep | DelayedCallManager::kDelayedCallFrame, 10.5 },
        { DelayedCallManager::kDelayedCallEndOfFrame, 20.5 },
    };
    for (const auto& c : cases)
    {
        Object* target = MakeTarget();
        CallRecord& call = Record("call");
        m_Clock.m_Fixed = 10.0;
        m_Clock.m_Frame = 20.0;
        Schedule(target, call, 0.5f, c.mode);
        const int everyDrain = 0x7F;
        FrameDrain(c.due - 0.001, everyDrain);
        EXPECT_TRUE(TakeLog().empty()) << "mode " << c.mode;
        FrameDrain(c.due, everyDrain);
        EXPECT_FALSE(TakeLog().empty()) << "mode " << c.mode;
        m_Manager->CancelAllCallDelayed(PPtr<Object>(target));
        TakeLog();
    }
}

TEST_F(DelayedCallManagerTest, FixedStepCallRunsInTheFirstFixedStepThatReachesIt)
{
    Object* target = MakeTarget();
    CallRecord& call = Record("call");
    Schedule(target, call, 0.5f, DelayedCallManager::kDelayedCallFixedStep);
    FrameDrain(5.0);
    FixedDrain(0.4);
    EXPECT_TRUE(TakeLog().empty());
    FixedDrain(0.6);
    EXPECT_EQ((Log { "call", "~call" }), TakeLog());
}

TEST_F(DelayedCallManagerTest, EqualTimesRunInSchedulingOrder)
{
    Object* target = MakeTarget();
    const char* tags[] = { "a", "b", "c", "d" };
    for (const char* tag : tags)
        Schedule(target, Record(tag), 1.0f, DelayedCallManager::kDelayedCallFrame);
    FrameDrain(1.0);
    EXPECT_EQ((Log { "a", "~a", "b", "~b", "c", "~c", "d", "~d" }), TakeLog());
}

TEST_F(DelayedCallManagerTest, CancellingTheFollowingCallFromACallbackIsSafe)
{
    Object* target = MakeTarget();
    CallRecord& first = Record("first");
    CallRecord& second = Record("second");
    CallRecord& third = Record("third");
    first.argument = target;
    first.action = [](Object*, CallRecord& record)
    {
        GetDelayedCallManager().CancelCallDelayed(
            PPtr<Object>(static_cast<Object*>(record.argument)), &LogCall, &TagIs, const_cast<char*>("second"));
    };
    Schedule(target, first, 1.0f, DelayedCallManager::kDelayedCallFrame);
    Schedule(target, second, 1.0f, DelayedCallManager::kDelayedCallFrame);
    Schedule(target, third, 1.0f, DelayedCallManager::kDelayedCallFrame);
    FrameDrain(2.0);
    EXPECT_EQ((Log { "first", "~second", "~first", "third", "~third" }), TakeLog());
}

TEST_F(DelayedCallManagerTest, CallOfADestroyedObjectDisappearsWithItsCleanup)
{
    // A call keeping its object's pointer must not reach the freed object either.
    for (const bool live : { false, true })
    {
        SCOPED_TRACE(live ? "scheduled for the live object" : "scheduled by id");
        m_ScheduleForLiveObject = live;
        // Each round starts on a clock of its own: delays count from the last drain.
        const double start = live ? 100.0 : 0.0;
        FrameDrain(start);
        Object* target = MakeTarget();
        Object* other = MakeTarget();
        CallRecord& call = Record("call");
        CallRecord& kept = Record("kept");
        Schedule(target, call, 1.0f, DelayedCallManager::kDelayedCallFrame);
        Schedule(other, kept, 1.0f, DelayedCallManager::kDelayedCallFrame);
        DestroySingleObject(target);
        FrameDrain(start + 0.5);
        EXPECT_EQ(2u, m_Manager->GetCallCount()) << "dropped only when due";
        ConsoleCapture console;
        FrameDrain(start + 1.0);
        EXPECT_EQ((Log { "~call", "kept", "~kept" }), TakeLog());
        EXPECT_EQ(0u, m_Manager->GetCallCount());
        EXPECT_EQ("", console.Get());
    }
}

// Calls due no earlier than every queued call go straight to the end; the rest still find their
// place, and equal times keep their scheduling order.
TEST_F(DelayedCallManagerTest, CallsRunInDueTimeOrderWhicheverWayTheyWereScheduled)
{
    for (const bool live : { false, true })
    {
        SCOPED_TRACE(live ? "scheduled for the live object" : "scheduled by id");
        m_ScheduleForLiveObject = live;
        const double start = live ? 100.0 : 0.0;
        FrameDrain(start);
        Object* target = MakeTarget();
        const struct
        {
            const char* tag;
            float delay;
        } calls[] = { { "c", 3.0f }, { "a", 1.0f }, { "b1", 2.0f }, { "d", 4.0f }, { "b2", 2.0f }, { "a2", 1.0f } };
        for (const auto& call : calls)
            Schedule(target, Record(call.tag), call.delay, DelayedCallManager::kDelayedCallFrame);
        FrameDrain(start + 5.0);
        EXPECT_EQ((Log { "a", "~a", "a2", "~a2", "b1", "~b1", "b2", "~b2", "c", "~c", "d", "~d" }), TakeLog());
    }
}

TEST_F(DelayedCallManagerTest, QueriesAndCancellationsSelectByObjectCallAndFilter)
{
    Object* target = MakeTarget();
    Object* other = MakeTarget();
    const PPtr<Object> targetRef(target);
    Schedule(target, Record("a"), 5.0f, 2);
    Schedule(target, Record("b"), 5.0f, 2);
    CallDelayed(&OtherCall, targetRef, 5.0f, &Record("c"), 0.0f, &LogCleanup, 2);
    Schedule(other, Record("d"), 5.0f, 2);

    EXPECT_TRUE(m_Manager->HasDelayedCall(targetRef, &LogCall));
    EXPECT_TRUE(m_Manager->HasDelayedCall(targetRef, &LogCall, &TagIs, const_cast<char*>("b")));
    EXPECT_FALSE(m_Manager->HasDelayedCall(targetRef, &LogCall, &TagIs, const_cast<char*>("d")));
    EXPECT_FALSE(m_Manager->HasDelayedCall(PPtr<Object>(other), &OtherCall));

    m_Manager->CancelCallDelayed(targetRef, &LogCall, &TagIs, const_cast<char*>("b"));
    EXPECT_EQ(Log { "~b" }, TakeLog());
    m_Manager->CancelCallDelayed2(targetRef, &OtherCall, &OtherCall);
    EXPECT_EQ(Log { "~c" }, TakeLog());
    m_Manager->CancelCallDelayed(targetRef, &LogCall);
    EXPECT_EQ(Log { "~a" }, TakeLog());
    EXPECT_FALSE(m_Manager->HasDelayedCall(targetRef, &LogCall));
    EXPECT_TRUE(m_Manager->HasDelayedCall(PPtr<Object>(other), &LogCall));
}

TEST_F(DelayedCallManagerTest, ClearingEndsEveryCallOnceAndCallsOnlyLiveOnClearOnes)
{
    Object* alive = MakeTarget();
    Object* gone = MakeTarget();
    Schedule(
        alive, Record("marked"), 1.0f, DelayedCallManager::kDelayedCallFrame | DelayedCallManager::kDelayedCallOnClear);
    Schedule(alive, Record("plain"), 2.0f, DelayedCallManager::kDelayedCallFrame);
    Schedule(
        gone, Record("orphan"), 3.0f, DelayedCallManager::kDelayedCallFrame | DelayedCallManager::kDelayedCallOnClear);
    // A call made while clearing is ended as well.
    CallRecord& rescheduler = Record("rescheduler");
    rescheduler.argument = &Record("late");
    rescheduler.action = [](Object* object, CallRecord& record)
    {
        CallDelayed(&LogCall, PPtr<Object>(object), 0.0f, record.argument, 0.0f, &LogCleanup,
            DelayedCallManager::kDelayedCallFrame | DelayedCallManager::kDelayedCallOnClear);
    };
    Schedule(alive, rescheduler, 4.0f, DelayedCallManager::kDelayedCallFrame | DelayedCallManager::kDelayedCallOnClear);
    DestroySingleObject(gone);

    m_Manager->ClearAll();
    EXPECT_EQ((Log { "marked", "~marked", "~plain", "~orphan", "rescheduler", "~rescheduler", "~late" }), TakeLog());
    EXPECT_EQ(0u, m_Manager->GetCallCount());
    FrameDrain(10.0);
    EXPECT_TRUE(TakeLog().empty());
}

// The destroyed manager leaves its slot empty, so a later call finds no manager, says so and ends,
// instead of being written into freed memory.
TEST_F(DelayedCallManagerTest, DestroyingTheManagerClearsItAndEmptiesItsSlot)
{
    Object* target = MakeTarget();
    Schedule(target, Record("pending"), 1.0f, DelayedCallManager::kDelayedCallFrame);
    DestroySingleObject(m_Manager);
    m_Manager = nullptr;
    EXPECT_EQ(Log { "~pending" }, TakeLog());
    EXPECT_EQ(nullptr, GetManagerPtrFromContext(kDelayedCallManager));
    EXPECT_EQ(nullptr, GetDelayedCallManagerPtr());

    ConsoleCapture console;
    Schedule(target, Record("late"), 0.0f, DelayedCallManager::kDelayedCallFrame);
    EXPECT_EQ(Log { "~late" }, TakeLog());
    EXPECT_NE(std::string::npos, console.Get().find("CallDelayed before the DelayedCallManager exists"));
}

TEST_F(DelayedCallManagerTest, CallWithoutAManagerEndsAtOnceWithAnError)
{
    Object* target = MakeTarget();
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    ConsoleCapture console;
    Schedule(target, Record("early"), 0.0f, DelayedCallManager::kDelayedCallFrame);
    SetManagerPtrInContext(kDelayedCallManager, m_Manager);
    EXPECT_EQ(Log { "~early" }, TakeLog());
    EXPECT_NE(std::string::npos, console.Get().find("CallDelayed before the DelayedCallManager exists"));
    EXPECT_EQ(0u, m_Manager->GetCallCount());
}
} // namespace
