#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <vector>

// The collector's stop and restart signals; the runtime's collector exports them, no header declares them.
extern "C" int GC_get_suspend_signal();
extern "C" int GC_get_thr_restart_signal();
// The collector's allocation lock, exported by some builds of the runtime only.
extern "C" __attribute__((weak)) pthread_mutex_t GC_allocate_ml;

namespace
{
int ManagedCounter()
{
    return ScriptingInvocation(TestScriptClass("Calls"), "GetCounter").Invoke<int>();
}

MonoObject* NewCalls()
{
    MonoObject* calls = scripting_object_new(TestScriptClass("Calls"));
    scripting_object_init(calls);
    return calls;
}
} // namespace

TEST(ScriptingInvocation, SearchFiltersKeepStaticAndParentMethodsOut)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* method;
        int filter;
        bool found;
    };
    const Case cases[] = {
        { "OnlyInstance", ScriptingMethodFiltering::kStaticMethods, false },
        { "OnlyInstance", ScriptingMethodFiltering::kAnyMethod, true },
        { "OnlyInstance", ScriptingMethodFiltering::kInstanceMethods, true },
        { "OnlyInParent", ScriptingMethodFiltering::kDontSearchBaseTypes, false },
        { "OnlyInParent", ScriptingMethodFiltering::kAnyMethod, true },
    };
    MonoClass* child = TestScriptClass("Child");
    ASSERT_NE(nullptr, child);
    for (const Case& c : cases)
    {
        const ScriptingMethodMono method = Scripting::GetMethodWithSearchOptions(child, c.method, c.filter);
        EXPECT_EQ(c.found, !method.IsNull()) << c.method << " filter " << c.filter;
    }
}

TEST(ScriptingInvocation, CheckedInstanceCallWithoutTargetCallsNothing)
{
    ASSERT_TRUE(MonoStarted());
    const int before = ManagedCounter();
    ScriptingInvocation invocation(Scripting::GetMethod(TestScriptClass("Calls"), "CountUp"));
    ConsoleCapture console;
    EXPECT_EQ(nullptr, invocation.InvokeChecked());
    EXPECT_TRUE(console.Logged("Failed to call instance function CountUp because the no object was provided"));
    EXPECT_EQ(before, ManagedCounter());

    ScriptingInvocation withTarget(NewCalls(), Scripting::GetMethod(TestScriptClass("Calls"), "CountUp"));
    withTarget.InvokeChecked();
    EXPECT_EQ(before + 1, ManagedCounter());
}

TEST(ScriptingInvocation, ExceptionInABooleanCallGivesFalseAndOneLoggedExceptionWithFileAndLine)
{
    ASSERT_TRUE(MonoStarted());
    ScriptingInvocation invocation(TestScriptClass("Calls"), "Throws");
    ConsoleCapture console;
    EXPECT_FALSE(invocation.Invoke<bool>());
    EXPECT_NE(nullptr, invocation.exception);
    EXPECT_EQ(1, console.Count("InvalidOperationException: thrown on purpose")) << console.Get();
    // The throw statement of the test script.
    EXPECT_TRUE(console.Contains("Calls.cs Line: 14)")) << console.Get();
}

// A method that returns no boxed value reads as 0 and false, like an exception.
TEST(ScriptingInvocation, NullResultsReadAsZeroAndFalse)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* calls = TestScriptClass("Calls");
    EXPECT_EQ(0, ScriptingInvocation(calls, "Nothing").Invoke<int>());
    EXPECT_FALSE(ScriptingInvocation(calls, "Nothing").Invoke<bool>());
    EXPECT_EQ(7, ScriptingInvocation(calls, "Seven").Invoke<int>());
    EXPECT_TRUE(ScriptingInvocation(calls, "Yes").Invoke<bool>());
}

TEST(ScriptingThreads, AThreadAttachedTwiceIsDetachedByTheSecondDetachOnly)
{
    ASSERT_TRUE(MonoStarted());
    std::vector<bool> attached;
    std::thread worker(
        [&attached]()
        {
            attached.push_back(scripting_thread_is_attached());
            const int first = AttachScriptingThread(mono_get_root_domain());
            const int second = AttachScriptingThread(mono_get_root_domain());
            attached.push_back(first != 0 && first == second);
            attached.push_back(DetachScriptingThread(first) && scripting_thread_is_attached());
            attached.push_back(DetachScriptingThread(second) && !scripting_thread_is_attached());
            attached.push_back(DetachScriptingThread(second));
        });
    worker.join();
    EXPECT_EQ((std::vector<bool> { false, true, true, true, false }), attached);
}

namespace
{
// Under the thread sanitizer a signal that reaches a thread outside a blocking call is held back and
// handed to its handler at the thread's next intercepted call, with every signal blocked meanwhile.
// When the collector's restart signal is held back the same way inside its stop handler, the thread
// can come out of the hand-over with every signal still blocked, and the next collection's stop
// signal then stays pending on it for ever. A waiting thread opens the collector's signals again, as
// they always are in the other builds.
void OpenCollectorSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, GC_get_suspend_signal());
    sigaddset(&signals, GC_get_thr_restart_signal());
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

// Waits until another thread sets the flag, in short sleeps. A collection another thread starts
// meanwhile stops this one between two sleeps under every build: under the thread sanitizer a thread
// blocked on a condition or in a join takes the collector's signal only once the call returns, and
// the collection would wait for it for ever.
void WaitFor(const std::atomic<bool>& flag)
{
    OpenCollectorSignals();
    while (!flag.load(std::memory_order_acquire))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        OpenCollectorSignals();
    }
}

// True while the runtime's finalizer thread runs or waits for the collector's lock. Woken by the last
// collection, it takes that lock on its way back to its semaphore, and under the thread sanitizer a
// thread waiting for a lock takes the collector's signal only once it has the lock: a collection
// started meanwhile would wait for it for ever. A runtime that does not export the lock is not asked.
bool FinalizerThreadCanHoldUpACollection()
{
    if (&GC_allocate_ml == nullptr)
        return false;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    bool holdsUp = false;
    while (dirent* task = readdir(tasks))
    {
        const std::string folder = std::string("/proc/self/task/") + task->d_name;
        std::ifstream comm(folder + "/comm");
        std::string name;
        if (!std::getline(comm, name) || name != "Finalizer")
            continue;
        std::ifstream syscall(folder + "/syscall");
        std::string state;
        unsigned long long address = 0;
        syscall >> state >> std::hex >> address;
        holdsUp = state == "running"
            || (state == std::to_string(SYS_futex) && address == reinterpret_cast<uintptr_t>(&GC_allocate_ml));
    }
    closedir(tasks);
    return holdsUp;
}

void WaitUntilTheFinalizerThreadCannotHoldUpACollection()
{
    OpenCollectorSignals();
    while (FinalizerThreadCanHoldUpACollection())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        OpenCollectorSignals();
    }
}

// Collects, then runs on this thread the finalizers the collection queued (those of the managed
// threads that detached). Left to the runtime's finalizer thread, they would have it wait for the
// collector's lock just as another thread's next collection stops the world, which under the thread
// sanitizer holds the collector's signal back from it as a blocked wait does.
void CollectAndFinalize(int generation)
{
    WaitUntilTheFinalizerThreadCannotHoldUpACollection();
    mono_gc_collect(generation);
    while (mono_gc_pending_finalizers())
        mono_gc_invoke_finalizers();
}

// Runs work on a new thread and returns once the thread has ended, waiting where a collection the
// work starts can stop the caller.
void RunOnAThreadOfItsOwn(const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::thread worker(
        [&]()
        {
            work();
            done.store(true, std::memory_order_release);
        });
    WaitFor(done);
    worker.join();
}
} // namespace

// The collector stops the world by signalling every thread it lists and waiting for each to answer:
// a thread of the engine that attached (once or again after a detach) and then ended must not be
// listed any more, or the collection waits for it for ever. Threads in turn, so that a later one
// may be given an earlier one's descriptor; such a thread is a thread of its own to the collector,
// and may collect itself.
TEST(ScriptingThreads, ThreadsThatAttachedAndEndedLetTheNextCollectionStopTheWorld)
{
    ASSERT_TRUE(MonoStarted());
    for (int round = 0; round < 3; ++round)
    {
        RunOnAThreadOfItsOwn(
            [round]()
            {
                for (int attachment = 0; attachment <= round; ++attachment)
                {
                    const int handle = AttachScriptingThread(mono_get_root_domain());
                    scripting_object_new(TestScriptClass("Calls"));
                    CollectAndFinalize(0);
                    DetachScriptingThread(handle);
                }
            });
        CollectAndFinalize(mono_gc_max_generation());
    }
    // A collection while a detached thread is still alive stops and scans it as before.
    std::atomic<bool> detached { false };
    std::atomic<bool> release { false };
    std::thread waiter(
        [&]()
        {
            DetachScriptingThread(AttachScriptingThread(mono_get_root_domain()));
            detached.store(true, std::memory_order_release);
            WaitFor(release);
        });
    WaitFor(detached);
    CollectAndFinalize(mono_gc_max_generation());
    release.store(true, std::memory_order_release);
    waiter.join();
    CollectAndFinalize(mono_gc_max_generation());
}

// A thread that ends while attached is detached as it ends: its place in the table is free again,
// and a later thread given the same descriptor is attached to the runtime, not taken as attached.
TEST(ScriptingThreads, AThreadThatEndsAttachedLeavesNoEntryForTheNextThread)
{
    ASSERT_TRUE(MonoStarted());
    std::vector<bool> attachedToTheDomain;
    for (int round = 0; round < 6; ++round)
    {
        RunOnAThreadOfItsOwn(
            [&attachedToTheDomain]()
            {
                AttachScriptingThread(mono_get_root_domain());
                attachedToTheDomain.push_back(
                    scripting_thread_is_attached() && mono_domain_get() == mono_get_root_domain());
                scripting_object_new(TestScriptClass("Calls"));
            });
    }
    EXPECT_EQ(std::vector<bool>(6, true), attachedToTheDomain);
    CollectAndFinalize(mono_gc_max_generation());
}

// Four threads fill the attachment table; a fifth stays unattached and makes no managed call.
TEST(ScriptingThreads, AFifthThreadIsNotAttachedAndItsCallsLogInsteadOfRunning)
{
    ASSERT_TRUE(MonoStarted());
    // The holders wait where an allocation's collection on this thread can stop them.
    std::atomic<int> attachedCount { 0 };
    std::atomic<int> triedCount { 0 };
    std::atomic<bool> allTried { false };
    std::atomic<bool> release { false };
    std::vector<std::thread> holders;
    for (int index = 0; index < 4; ++index)
    {
        holders.emplace_back(
            [&]()
            {
                const int handle = AttachScriptingThread(mono_get_root_domain());
                attachedCount += handle != 0 ? 1 : 0;
                if (++triedCount == 4)
                    allTried.store(true, std::memory_order_release);
                WaitFor(release);
                DetachScriptingThread(handle);
            });
    }
    WaitFor(allTried);
    EXPECT_EQ(4, attachedCount.load());

    MonoObject* target = NewCalls();
    const uint32_t pin = scripting_gchandle_new(target);
    const int before = ManagedCounter();
    int fifthHandle = -1;
    ConsoleCapture console;
    std::thread fifth(
        [&]()
        {
            fifthHandle = AttachScriptingThread(mono_get_root_domain());
            ScriptingInvocation invocation(target, Scripting::GetMethod(TestScriptClass("Calls"), "CountUp"));
            invocation.Invoke();
            CallStaticMonoMethod(TestScriptClass("Calls"), "CountUp", nullptr);
        });
    fifth.join();
    EXPECT_EQ(0, fifthHandle);
    EXPECT_EQ(2, console.Count("Thread is not attached to scripting runtime")) << console.Get();
    EXPECT_EQ(before, ManagedCounter());

    release.store(true, std::memory_order_release);
    for (std::thread& holder : holders)
        holder.join();
    scripting_gchandle_free(pin);
}
