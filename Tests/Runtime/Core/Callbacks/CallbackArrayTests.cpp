#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records which callbacks ran, in order. Callbacks carry no user data, so they talk through this.
std::vector<char> g_Calls;
CallbackArray* g_Array = nullptr;

void CallA()
{
    g_Calls.push_back('A');
}
void CallB()
{
    g_Calls.push_back('B');
}
void CallC()
{
    g_Calls.push_back('C');
}
void CallD()
{
    g_Calls.push_back('D');
}
void CallBRegistersD()
{
    g_Calls.push_back('B');
    g_Array->Register(CallD);
}
void CallBUnregistersA()
{
    g_Calls.push_back('B');
    g_Array->Unregister(CallA);
}
void CallBUnregistersItself()
{
    g_Calls.push_back('B');
    g_Array->Unregister(CallBUnregistersItself);
}

std::string Invoke(CallbackArray& array)
{
    g_Calls.clear();
    g_Array = &array;
    array.Invoke();
    g_Array = nullptr;
    return std::string(g_Calls.begin(), g_Calls.end());
}

int g_Counter = 0;
void Count()
{
    ++g_Counter;
}
} // namespace

namespace
{
// A stand-in for the load queue or camera the engine's lists pass: neither copied nor copyable.
struct Shared
{
    Shared() = default;
    Shared(const Shared&) = delete;
    int visits = 0;
};

void VisitShared(Shared& shared)
{
    ++shared.visits;
}
} // namespace

TEST(CallbackArray, ReferenceArgumentsReachEveryCallbackAsTheCallersObject)
{
    CallbackArrayWithArguments<Shared&> array;
    array.Register(VisitShared);
    array.Register(VisitShared);
    Shared shared;
    array.Invoke(shared);
    EXPECT_EQ(2, shared.visits);
}

TEST(CallbackArray, SixtyFifthRegistrationIsLoggedAndRefused)
{
    CallbackArray array;
    ConsoleCapture console;
    for (int i = 0; i < CallbackArray::kMaxCallback; ++i)
        array.Register(Count);
    EXPECT_EQ("", console.Get());
    EXPECT_EQ(64u, array.GetCount());

    array.Register(CallA);
    EXPECT_EQ(64u, array.GetCount());
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.\n \n(Filename:  Line: 25)\n\n", console.Get());

    g_Counter = 0;
    EXPECT_EQ("", Invoke(array));
    EXPECT_EQ(64, g_Counter);
}

TEST(CallbackArray, UnregisterRemovesTheFirstMatchAndKeepsTheOrder)
{
    CallbackArray array;
    array.Register(CallA);
    array.Register(CallB);
    array.Register(CallA);
    array.Unregister(CallA);
    EXPECT_EQ(2u, array.GetCount());
    EXPECT_EQ(nullptr, array.GetCallback(2));
    EXPECT_EQ("BA", Invoke(array));

    array.Unregister(CallC);
    EXPECT_EQ("BA", Invoke(array));

    CallbackArray empty;
    empty.Unregister(CallA);
    EXPECT_EQ(0u, empty.GetCount());
}

TEST(CallbackArray, ClearEmptiesEverySlot)
{
    CallbackArray array;
    for (int i = 0; i < CallbackArray::kMaxCallback; ++i)
        array.Register(Count);
    array.Clear();
    EXPECT_EQ(0u, array.GetCount());
    for (uint32_t slot = 0; slot < CallbackArray::kMaxCallback; ++slot)
        EXPECT_EQ(nullptr, array.GetCallback(slot));
    array.Register(CallC);
    EXPECT_EQ(&CallC, array.GetCallback(0));
}

TEST(CallbackArray, ChangesDuringInvocationSkipNoRegisteredCallback)
{
    struct Case
    {
        std::vector<CallbackArray::Callback> registered;
        const char* firstPass;
        const char* secondPass;
    };
    const Case cases[] = {
        // Registered during the pass: runs in the same pass.
        { { CallA, CallBRegistersD, CallC }, "ABCD", "ABCDD" },
        // An earlier entry removed during the pass: C moves down and must still run.
        { { CallA, CallBUnregistersA, CallC, CallD }, "ABCD", "BCD" },
        // The running entry removes itself: the one moving into its slot still runs.
        { { CallA, CallBUnregistersItself, CallC }, "ABC", "AC" },
    };
    for (const Case& c : cases)
    {
        CallbackArray array;
        for (CallbackArray::Callback callback : c.registered)
            array.Register(callback);
        EXPECT_EQ(c.firstPass, Invoke(array)) << c.firstPass;
        EXPECT_EQ(c.secondPass, Invoke(array)) << c.firstPass;
    }
}

namespace
{
std::atomic<int> g_FirstCalls(0);
std::atomic<int> g_SecondCalls(0);
std::atomic<int> g_ThirdCalls(0);
void CountFirst(int)
{
    g_FirstCalls.fetch_add(1, std::memory_order_relaxed);
}
void CountSecond(int)
{
    g_SecondCalls.fetch_add(1, std::memory_order_relaxed);
}
void CountThird(int)
{
    g_ThirdCalls.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

// Any thread may invoke an array (the log callbacks are invoked by every thread that logs): each
// invocation keeps its own position, so every callback runs exactly once per invocation.
TEST(CallbackArray, InvocationsFromSeveralThreadsCallEveryCallbackOnceEach)
{
    constexpr int kThreads = 4;
    constexpr int kInvocations = 20000;
    CallbackArrayWithArguments<int> array;
    array.Register(CountFirst);
    array.Register(CountSecond);
    array.Register(CountThird);
    g_FirstCalls = g_SecondCalls = g_ThirdCalls = 0;

    std::atomic<bool> go(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&array, &go, t]
            {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < kInvocations; ++i)
                    array.Invoke(t);
            });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(kThreads * kInvocations, g_FirstCalls.load());
    EXPECT_EQ(kThreads * kInvocations, g_SecondCalls.load());
    EXPECT_EQ(kThreads * kInvocations, g_ThirdCalls.load());
}

namespace
{
int g_LastDeviceEvent = -1;
void OnDeviceEvent(int type)
{
    g_LastDeviceEvent = type;
}
} // namespace

TEST(GlobalCallbacks, DeviceEventRegistrationReachesTheGlobalArray)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    EXPECT_EQ(&callbacks, &GlobalCallbacks::Get());
    // A device started earlier in the process may hold a registration of its own.
    const unsigned registeredBefore = callbacks.graphicsDeviceEvent.GetCount();

    RegisterDeviceEventCallbackImpl(OnDeviceEvent);
    EXPECT_EQ(registeredBefore + 1, callbacks.graphicsDeviceEvent.GetCount());
    callbacks.graphicsDeviceEvent.Invoke(3);
    EXPECT_EQ(3, g_LastDeviceEvent);

    UnregisterDeviceEventCallbackImpl(OnDeviceEvent);
    callbacks.graphicsDeviceEvent.Invoke(5);
    EXPECT_EQ(3, g_LastDeviceEvent);
    EXPECT_EQ(registeredBefore, callbacks.graphicsDeviceEvent.GetCount());
}
