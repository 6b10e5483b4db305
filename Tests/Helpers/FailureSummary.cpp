#include "Tests/Helpers/FailureSummary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
class FailureSummaryListener : public testing::EmptyTestEventListener
{
public:
    // The running test is noted here: GoogleTest reports a part result under its own lock, which
    // asking it for the current test would take again.
    void OnTestStart(const testing::TestInfo& test) override
    {
        m_Current = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const testing::TestInfo&) override { m_Current.clear(); }

    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        std::string line = "FAILED TEST ";
        line += m_Current.empty() ? "(outside any test)" : m_Current;
        line += " at ";
        line += result.file_name() != nullptr ? result.file_name() : "(unknown file)";
        if (result.line_number() >= 0)
            line += ":" + std::to_string(result.line_number());
        const std::string message = result.message();
        line += ": " + message.substr(0, message.find('\n'));
        m_Failures.push_back(line);
    }

    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        for (const std::string& failure : m_Failures)
            std::printf("%s\n", failure.c_str());
        std::fflush(stdout);
    }

private:
    std::string m_Current;
    std::vector<std::string> m_Failures;
};
} // namespace

void InstallFailureSummary(testing::TestEventListeners& listeners)
{
    listeners.Append(new FailureSummaryListener());
}
