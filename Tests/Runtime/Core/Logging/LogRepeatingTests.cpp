#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogRepeating.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
class LogRepeatingTest : public testing::Test
{
protected:
    void SetUp() override { InitializeRepeatingLogMessages(); }
    void TearDown() override { CleanupRepeatingLogMessages(); }
};
} // namespace

TEST_F(LogRepeatingTest, ShownOncePerMessageModeAndInstanceUntilCleared)
{
    ConsoleCapture console;
    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    EXPECT_EQ("m\n \n(Filename:  Line: 0)\n\n", console.Get());

    LogRepeatingStringWithFlags("m", kLogModeWarning, 2);
    LogRepeatingStringWithFlags("m", kLogModeError, 1);
    LogRepeatingStringWithFlags("n", kLogModeWarning, 1);
    EXPECT_EQ(4, console.Count("(Filename:"));

    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    EXPECT_EQ(4, console.Count("(Filename:"));
    ClearRepeatingLogMessageState();
    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    EXPECT_EQ(5, console.Count("(Filename:"));
}

TEST_F(LogRepeatingTest, EveryRepeatIsLoggedWhileTheSetDoesNotExist)
{
    CleanupRepeatingLogMessages();
    ConsoleCapture console;
    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    EXPECT_EQ(2, console.Count("(Filename:"));
}

TEST_F(LogRepeatingTest, ThreadsLoggingTheSameMessagesShowEachOnce)
{
    enum
    {
        kThreads = 4,
        kMessages = 200
    };
    ConsoleCapture console;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            []
            {
                for (int i = 0; i < kMessages; ++i)
                {
                    const std::string message = "repeat " + std::to_string(i);
                    LogRepeatingStringWithFlags(message.c_str(), kLogModeWarning, 0);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    const std::string text = console.Get();
    for (int i = 0; i < kMessages; ++i)
        EXPECT_EQ(1, CountOccurrences(text, "repeat " + std::to_string(i) + "\n \n")) << i;
}
