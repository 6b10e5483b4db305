#include "Runtime/Core/Misc/CommandLine.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"

#include <cstdio>
#include <cstdlib>

namespace
{
int s_Argc = 0;
const char** s_Argv = nullptr;
bool s_IsBatchmode = false;
bool s_IsAutomated = false;
bool s_IsRunningUnitTests = false;

CommandLineValues& RelaunchArguments()
{
    static CommandLineValues s_RelaunchArguments;
    return s_RelaunchArguments;
}

VeltoStr& CopyBuffer()
{
    static VeltoStr s_CopyBuffer;
    return s_CopyBuffer;
}

// True when argument is "-" followed by name, ASCII case ignored.
bool IsSwitch(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name) == 0;
}

int FindSwitch(const char* name)
{
    for (int i = 1; i < s_Argc; ++i)
        if (IsSwitch(s_Argv[i], name))
            return i;
    return -1;
}
} // namespace

void SetupArgv(int argc, const char** argv)
{
    s_Argc = argv != nullptr && argc > 0 ? argc : 0;
    s_Argv = s_Argc > 0 ? argv : nullptr;
    s_IsBatchmode = HasARGV("batchmode");
    s_IsAutomated = HasARGV("automated");
    s_IsRunningUnitTests = HasARGV("runNativeTests");
}

int GetArgc()
{
    return s_Argc;
}

const char** GetArgv()
{
    return s_Argv;
}

bool HasARGV(const char* name)
{
    return FindSwitch(name) >= 0;
}

CommandLineValues GetValuesForARGV(const char* name)
{
    CommandLineValues values;
    const int found = FindSwitch(name);
    if (found < 0)
        return values;
    for (int i = found + 1; i < s_Argc && s_Argv[i] != nullptr && s_Argv[i][0] != '-'; ++i)
        values.push_back(VeltoStr(s_Argv[i]));
    return values;
}

VeltoStr GetFirstValueForARGV(const char* name)
{
    const CommandLineValues values = GetValuesForARGV(name);
    return values.empty() ? VeltoStr() : values[0];
}

CommandLineValues GetAllArguments()
{
    CommandLineValues arguments;
    for (int i = 1; i < s_Argc; ++i)
        arguments.push_back(VeltoStr(s_Argv[i] != nullptr ? s_Argv[i] : ""));
    return arguments;
}

bool IsBatchmode()
{
    return s_IsBatchmode;
}

void SetIsBatchmode(bool batchmode)
{
    s_IsBatchmode = batchmode;
}

bool IsHumanControllingUs()
{
    return !(s_IsBatchmode || s_IsAutomated);
}

bool IsRunningUnitTests()
{
    return s_IsRunningUnitTests;
}

void PrintARGV()
{
    for (int i = 0; i < s_Argc; ++i)
        printf_console("%s\n", s_Argv[i] != nullptr ? s_Argv[i] : "");
}

void CheckBatchModeErrorString(const VeltoStr& message)
{
    if (message.empty())
        return;
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    if (!IsBatchmode())
        return;
    printf_console("\nAborting batchmode due to failure:\n%s\n\n", message.c_str());
    exit(1);
}

CommandLineValues GetRelaunchApplicationArguments()
{
    return RelaunchArguments();
}

void SetRelaunchApplicationArguments(const CommandLineValues& arguments)
{
    RelaunchArguments() = arguments;
}

VeltoStr GetCopyBuffer()
{
    return CopyBuffer();
}

void SetCopyBuffer(const VeltoStr& text)
{
    CopyBuffer() = text;
}
