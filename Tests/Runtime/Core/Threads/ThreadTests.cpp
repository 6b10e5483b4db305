#include "Runtime/Core/Threads/Thread.h"

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <string>
#include <thread>

namespace
{
struct QuitPoller
{
    Thread thread;
    Semaphore started;
    std::atomic<bool> returned { false };
};

void* PollQuitFlag(void* data)
{
    QuitPoller* poller = static_cast<QuitPoller*>(data);
    poller->started.Signal();
    while (!poller->thread.IsQuitSignaled())
        Thread::Sleep(0.0001);
    poller->returned.store(true);
    return data;
}

void* ReturnImmediately(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
    return nullptr;
}

void* CaptureOwnThreadId(void* data)
{
    *static_cast<Thread::ThreadID*>(data) = Thread::GetCurrentThreadID();
    return nullptr;
}

bool CurrentThreadHasTemporaryStack()
{
    BaseAllocator* temporary = GetMemoryManager().GetAllocator(kMemTempAlloc);
    return temporary != nullptr && temporary->IsAssigned();
}

void* UseTemporaryMemory(void* data)
{
    bool* ok = static_cast<bool*>(data);
    ok[0] = CurrentThreadHasTemporaryStack();
    void* block = VELTO_MALLOC(kMemTempAlloc, 1024);
    ok[1] = block != nullptr && GetMemoryManager().GetAllocator(kMemTempAlloc)->Contains(block);
    VELTO_FREE(kMemTempAlloc, block);
    return nullptr;
}

pthread_t s_SelfJoinerThread;

void* JoinSelf(void* data)
{
    s_SelfJoinerThread = pthread_self();
    static_cast<Thread*>(data)->WaitForExit(false);
    return nullptr;
}
} // namespace

TEST(Thread, WaitForExitWithQuitSignalReturnsAfterThePollingEntryReturns)
{
    QuitPoller poller;
    poller.thread.Run(PollQuitFlag, &poller);
    EXPECT_TRUE(poller.thread.IsRunning());
    poller.started.WaitForSignal();
    EXPECT_FALSE(poller.thread.IsQuitSignaled());

    poller.thread.WaitForExit(true);
    EXPECT_TRUE(poller.returned.load());
    EXPECT_TRUE(poller.thread.IsQuitSignaled());
    EXPECT_FALSE(poller.thread.IsRunning());
}

TEST(Thread, RunClearsAnEarlierQuitRequestAndRunningEndsWithTheEntry)
{
    std::atomic<int> calls { 0 };
    Thread thread;
    thread.SignalQuit();
    thread.Run(ReturnImmediately, &calls);
    EXPECT_FALSE(thread.IsQuitSignaled());
    while (thread.IsRunning())
        Thread::Sleep(0.0001);
    thread.WaitForExit(false);
    EXPECT_EQ(1, calls.load());
    EXPECT_FALSE(thread.IsQuitSignaled()) << "WaitForExit(false) never signals";

    // The same object can run again.
    thread.Run(ReturnImmediately, &calls, 256 * 1024);
    thread.WaitForExit();
    EXPECT_EQ(2, calls.load());
}

TEST(Thread, WaitForExitOnANeverStartedThreadOnlyClearsRunning)
{
    Thread thread;
    ConsoleCapture console;
    thread.WaitForExit(true);
    EXPECT_EQ("", console.Take());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled()) << "only a running thread is asked to quit";
}

TEST(Thread, EntryRunsOnItsOwnThreadAndMainThreadIdIsCompared)
{
    Thread::ThreadID saved = Thread::mainThreadId;
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());

    Thread::ThreadID seen = Thread::mainThreadId;
    Thread thread;
    thread.Run(CaptureOwnThreadId, &seen);
    thread.WaitForExit();
    EXPECT_FALSE(pthread_equal(seen, Thread::mainThreadId));
    Thread::mainThreadId = saved;
}

TEST(Thread, JoiningItselfIsLoggedAndTheIdIsCleared)
{
    Thread thread;
    thread.SetName("Self Joiner");
    ConsoleCapture console;
    thread.Run(JoinSelf, &thread);
    while (thread.IsRunning())
        Thread::Sleep(0.0001);
    thread.WaitForExit(false);
    // The failed self-join left the thread joinable but forgot its id; join it here so it has
    // finished its per-thread clean-up before the test ends.
    pthread_join(s_SelfJoinerThread, nullptr);
    std::string log = console.Take();
    EXPECT_NE(std::string::npos, log.find("***Thread 'Self Joiner' tried to join itself!***"));
    EXPECT_NE(std::string::npos, log.find("Error joining threads: "));
    EXPECT_FALSE(thread.GetPlatformThread().HasThread());
}

TEST(Thread, PrioritiesAreStoredAndApplyingThemKeepsTheThreadRunning)
{
    // Under the normal scheduler every priority maps to the same level; only the stored value
    // and the thread's survival are observable.
    QuitPoller poller;
    poller.thread.SetPriority(kLowPriority);
    poller.thread.Run(PollQuitFlag, &poller);
    poller.started.WaitForSignal();
    const ThreadPriority priorities[] = { kHighPriority, kBelowNormalPriority, kNormalPriority, kLowPriority };
    for (ThreadPriority priority : priorities)
    {
        poller.thread.SetPriority(priority);
        EXPECT_EQ(priority, poller.thread.GetPriority());
    }
    poller.thread.WaitForExit(true);
    EXPECT_TRUE(poller.returned.load());
}

TEST(Thread, EntryRunsWithItsOwnTemporaryStack)
{
    bool ok[2] = { false, false };
    Thread thread;
    thread.Run(UseTemporaryMemory, ok);
    thread.WaitForExit();
    EXPECT_TRUE(ok[0]) << "the engine thread got a temporary stack";
    EXPECT_TRUE(ok[1]) << "temporary memory came from it";

    bool plainThreadHasOne = true;
    std::thread([&] { plainThreadHasOne = CurrentThreadHasTemporaryStack(); }).join();
    EXPECT_FALSE(plainThreadHasOne) << "only threads started through Thread are set up";
}

// Tests elsewhere compare the memory totals around their own work; a thread started earlier must
// not set itself up in the middle of them.
TEST(Thread, RunReturnsAfterTheThreadHasAllocatedItsTemporaryStack)
{
    MemoryManager& manager = GetMemoryManager();
    QuitPoller poller;
    const size_t before = manager.GetTotalAllocatedMemory();
    poller.thread.Run(PollQuitFlag, &poller);
    const size_t whileRunning = manager.GetTotalAllocatedMemory();
    poller.started.WaitForSignal();
    EXPECT_GT(whileRunning, before) << "the stack is counted when Run returns";
    EXPECT_EQ(whileRunning, manager.GetTotalAllocatedMemory()) << "and nothing follows it";
    poller.thread.WaitForExit(true);
    EXPECT_EQ(before, manager.GetTotalAllocatedMemory());
}
