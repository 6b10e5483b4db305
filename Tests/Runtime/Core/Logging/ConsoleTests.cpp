#include "Runtime/Core/Logging/Console.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Console, DebugTextLineByLinePrintsOneLineAtATime)
{
    struct Case
    {
        const char* text;
        int maximum;
        const char* expected;
    };
    const Case cases[] = {
        { "\r\n\nab\r\n\r\ncd", -1, "ab\ncd\n" },
        { "abc", 2, "ab\nc\n" },
        { "abcd\nef", 2, "ab\ncd\nef\n" },
        { "", -1, "" },
        { "\n\r\n", -1, "" },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        DebugTextLineByLine(c.text, c.maximum);
        EXPECT_EQ(c.expected, console.Get()) << c.text;
    }
}

TEST(Console, DefaultMaximumSplitsAfter1023Characters)
{
    const std::string line(1030, 'y');
    ConsoleCapture console;
    DebugTextLineByLine(line.c_str());
    EXPECT_EQ(std::string(1023, 'y') + "\n" + std::string(7, 'y') + "\n", console.Get());
}

TEST(Console, StringFromEnvIsEmptyWhenUnset)
{
    setenv("VELTO_CONSOLE_TEST_VALUE", "abc", 1);
    EXPECT_EQ("abc", GetStringFromEnv("VELTO_CONSOLE_TEST_VALUE"));
    unsetenv("VELTO_CONSOLE_TEST_VALUE");
    EXPECT_EQ("", GetStringFromEnv("VELTO_CONSOLE_TEST_VALUE"));
}

TEST(Console, OpenConsoleIsStandardOutput)
{
    EXPECT_EQ(stdout, OpenConsole());
    EXPECT_FALSE(IsDebuggerPresent() && getenv("VELTO_EXPECT_NO_DEBUGGER") != nullptr);
}
