#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogRepeating.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
size_t CountOccurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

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
    EXPECT_EQ(4u, CountOccurrences(console.Get(), "(Filename:"));

    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    EXPECT_EQ(4u, CountOccurrences(console.Get(), "(Filename:"));
    ClearRepeatingLogMessageState();
    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    EXPECT_EQ(5u, CountOccurrences(console.Get(), "(Filename:"));
}

TEST_F(LogRepeatingTest, EveryRepeatIsLoggedWhileTheSetDoesNotExist)
{
    CleanupRepeatingLogMessages();
    ConsoleCapture console;
    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    LogRepeatingStringWithFlags("m", kLogModeWarning, 1);
    EXPECT_EQ(2u, CountOccurrences(console.Get(), "(Filename:"));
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
        EXPECT_EQ(1u, CountOccurrences(text, "repeat " + std::to_string(i) + "\n \n")) << i;
}
