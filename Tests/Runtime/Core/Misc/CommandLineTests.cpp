#include "Runtime/Core/Misc/CommandLine.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Plain(const CommandLineValues& values)
{
    std::vector<std::string> result;
    for (const VeltoStr& value : values)
        result.push_back(std::string(value.data(), value.size()));
    return result;
}

// Each test installs its own list and restores the empty one the TV host leaves behind.
class CommandLine : public testing::Test
{
protected:
    void TearDown() override
    {
        SetupArgv(0, nullptr);
        SetIsBatchmode(false);
    }
};
} // namespace

TEST_F(CommandLine, SwitchesAndTheirValues)
{
    const char* argv[] = { "program", "-BatchMode", "-logFile", "a.txt", "b.txt", "-x" };
    SetupArgv(6, argv);

    EXPECT_TRUE(HasARGV("batchmode"));
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_EQ((std::vector<std::string> { "a.txt", "b.txt" }), Plain(GetValuesForARGV("logfile")));
    EXPECT_TRUE(GetValuesForARGV("x").empty());
    EXPECT_TRUE(GetFirstValueForARGV("x").empty());
    EXPECT_EQ("a.txt", std::string(GetFirstValueForARGV("LOGFILE").c_str()));
    EXPECT_EQ(
        (std::vector<std::string> { "-BatchMode", "-logFile", "a.txt", "b.txt", "-x" }), Plain(GetAllArguments()));
    EXPECT_EQ(6, GetArgc());
    EXPECT_EQ(argv, GetArgv());
}

TEST_F(CommandLine, OnlyTheWholeDashedNameMatches)
{
    const char* argv[] = { "-program", "automated", "-runNativeTestsX", "-runNative", "--automated" };
    SetupArgv(5, argv);
    EXPECT_FALSE(HasARGV("program")); // element 0 is the program name
    EXPECT_FALSE(HasARGV("automated"));
    EXPECT_FALSE(HasARGV("runNativeTests"));
    EXPECT_FALSE(IsRunningUnitTests());
    EXPECT_TRUE(IsHumanControllingUs());
    EXPECT_TRUE(HasARGV("-automated"));
}

TEST_F(CommandLine, FlagsComeFromTheList)
{
    const char* argv[] = { "program", "-automated", "-RUNNATIVETESTS" };
    SetupArgv(3, argv);
    EXPECT_FALSE(IsBatchmode());
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_TRUE(IsRunningUnitTests());
}

TEST_F(CommandLine, WithoutAListEverySwitchIsAbsent)
{
    SetupArgv(0, nullptr);
    EXPECT_EQ(0, GetArgc());
    EXPECT_EQ(nullptr, GetArgv());
    for (const char* name : { "batchmode", "debugallocator", "force-clamped", "no-extensions" })
    {
        EXPECT_FALSE(HasARGV(name));
        EXPECT_TRUE(GetValuesForARGV(name).empty());
        EXPECT_TRUE(GetFirstValueForARGV(name).empty());
    }
    EXPECT_TRUE(GetAllArguments().empty());
    EXPECT_FALSE(IsBatchmode());
    EXPECT_FALSE(IsRunningUnitTests());
    EXPECT_TRUE(IsHumanControllingUs());
}

TEST_F(CommandLine, PrintARGVPrintsOneArgumentPerLine)
{
    const char* argv[] = { "program", "-a", "b" };
    SetupArgv(3, argv);
    ConsoleCapture console;
    PrintARGV();
    EXPECT_EQ("program\n-a\nb\n", console.Take());
}

TEST_F(CommandLine, BatchModeErrorIsLoggedAndOnlyInBatchModeEndsTheProcess)
{
    ConsoleCapture console;
    CheckBatchModeErrorString(VeltoStr());
    EXPECT_EQ("", console.Take());

    console.Clear();
    CheckBatchModeErrorString(VeltoStr("broken asset"));
    const std::string logged = console.Take();
    EXPECT_EQ(0u, logged.find("broken asset\n \n(Filename: "));

    SetIsBatchmode(true);
    EXPECT_EXIT(CheckBatchModeErrorString(VeltoStr("broken asset")), testing::ExitedWithCode(1), "");
}

TEST_F(CommandLine, RelaunchArgumentsAndCopyBufferAreReplacedWhole)
{
    CommandLineValues arguments;
    arguments.push_back(VeltoStr("-a"));
    arguments.push_back(VeltoStr("b"));
    SetRelaunchApplicationArguments(arguments);
    EXPECT_EQ((std::vector<std::string> { "-a", "b" }), Plain(GetRelaunchApplicationArguments()));
    SetRelaunchApplicationArguments(CommandLineValues());
    EXPECT_TRUE(GetRelaunchApplicationArguments().empty());

    SetCopyBuffer(VeltoStr("clip"));
    EXPECT_EQ("clip", std::string(GetCopyBuffer().c_str()));
    SetCopyBuffer(VeltoStr());
    EXPECT_TRUE(GetCopyBuffer().empty());
}
