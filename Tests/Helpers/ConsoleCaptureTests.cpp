#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ConsoleCapture, NestedCapturesTakeTurnsAndLinesFromOtherThreadsArrive)
{
    ConsoleCapture outer;
    printf_console("one\n");
    {
        ConsoleCapture inner;
        std::thread([] { printf_console("two\n"); }).join();
        EXPECT_EQ("two\n", inner.Get());
    }
    printf_console("three\n");
    EXPECT_EQ("one\nthree\n", outer.Get());
    EXPECT_EQ("one\nthree\n", outer.Take());
    EXPECT_EQ("", outer.Get());
}

TEST(ConsoleCapture, CapturingALogLineAllocatesNothing)
{
    // Allocator tests measure the memory manager around code that logs.
    ConsoleCapture console;
    MemoryManager& manager = GetMemoryManager();
    const size_t before = manager.GetTotalAllocatedMemory();
    DebugStringToFile("a logged line", 0, "file", 1, kLogModeError);
    const size_t after = manager.GetTotalAllocatedMemory();
    EXPECT_EQ(before, after);
    EXPECT_TRUE(console.Contains("a logged line"));
}

TEST(ConsoleCapture, LoggedChecksTheNamedErrorOrSilence)
{
    ConsoleCapture console;
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_FALSE(console.Logged("refused"));
    printf_console("header refused\n");
    EXPECT_TRUE(console.Logged("refused"));
    EXPECT_FALSE(console.Logged("cut short"));
    EXPECT_FALSE(console.Logged(kNothingLogged));
    EXPECT_EQ(1, console.Count("refused"));
}
