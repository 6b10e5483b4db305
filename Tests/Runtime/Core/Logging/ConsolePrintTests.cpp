#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>

static int Print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = zq_vprintf(format, arguments);
    va_end(arguments);
    return length;
}

TEST(ConsolePrint, PrintsToStandardOutputWithoutAHook)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(6, Print("%s-%d", "abc", 12));
    printf_console("%s\n", "plain");
    EXPECT_EQ("abc-12plain\n", testing::internal::GetCapturedStdout());
}

TEST(ConsolePrint, HookReceivesTextInsteadOfStandardOutput)
{
    const std::string longText(3000, 'k');
    testing::internal::CaptureStdout();
    {
        ConsoleCapture console;
        Print("%s|%s", "x", longText.c_str());
        EXPECT_EQ("x|" + longText, console.Get());
    }
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}
