#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/Mono/MonoInitialization.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
std::string s_StartupOutput;
bool s_Started = false;

// Starts the runtime once for the whole executable, with two folders that do not exist: the
// class libraries come from the system's runtime, and tests point folder 0 where they need it.
class MonoEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ConsoleCapture capture;
        s_Started = InitializeMonoFromMain({ "/a", "/b" }, "/a", 1, nullptr);
        s_StartupOutput = capture.Get();
    }
    void TearDown() override
    {
        if (s_Started)
            CleanupMono();
    }
};

testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new MonoEnvironment());
} // namespace

const std::string& MonoStartupOutput()
{
    return s_StartupOutput;
}

bool MonoStarted()
{
    return s_Started;
}
