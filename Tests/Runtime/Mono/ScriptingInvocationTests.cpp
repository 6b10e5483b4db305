#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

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
// Runs work on a new thread and returns once the thread has ended. The caller waits on a condition
// while the work runs, where a collection the work starts can stop it under every build (a join is
// not such a place under the thread sanitizer, which holds the collector's signal back until the
// join returns).
void RunOnAThreadOfItsOwn(const std::function<void()>& work)
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread worker(
        [&]()
        {
            work();
            std::lock_guard<std::mutex> guard(lock);
            done = true;
            changed.notify_all();
        });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&]() { return done; });
    }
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
                    mono_gc_collect(0);
                    DetachScriptingThread(handle);
                }
            });
        mono_gc_collect(mono_gc_max_generation());
    }
    // A collection while a detached thread is still alive stops and scans it as before.
    std::mutex lock;
    std::condition_variable changed;
    bool detached = false;
    bool release = false;
    std::thread waiter(
        [&]()
        {
            DetachScriptingThread(AttachScriptingThread(mono_get_root_domain()));
            std::unique_lock<std::mutex> guard(lock);
            detached = true;
            changed.notify_all();
            changed.wait(guard, [&]() { return release; });
        });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&]() { return detached; });
    }
    mono_gc_collect(mono_gc_max_generation());
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    waiter.join();
    mono_gc_collect(mono_gc_max_generation());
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
    mono_gc_collect(mono_gc_max_generation());
}

// Four threads fill the attachment table; a fifth stays unattached and makes no managed call.
TEST(ScriptingThreads, AFifthThreadIsNotAttachedAndItsCallsLogInsteadOfRunning)
{
    ASSERT_TRUE(MonoStarted());
    std::mutex lock;
    std::condition_variable changed;
    int attachedCount = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int index = 0; index < 4; ++index)
    {
        holders.emplace_back(
            [&]()
            {
                const int handle = AttachScriptingThread(mono_get_root_domain());
                std::unique_lock<std::mutex> guard(lock);
                attachedCount += handle != 0 ? 1 : 0;
                changed.notify_all();
                changed.wait(guard, [&]() { return release; });
                guard.unlock();
                DetachScriptingThread(handle);
            });
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&]() { return attachedCount == 4; });
    }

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

    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    for (std::thread& holder : holders)
        holder.join();
    scripting_gchandle_free(pin);
}
