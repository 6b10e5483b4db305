#pragma once

#include <gtest/gtest.h>

#include <string>

// Collects what the code under test logs to the console while it is alive.
class LogCapture
{
public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture()
    {
        if (!m_Taken)
            testing::internal::GetCapturedStdout();
    }
    std::string Take()
    {
        m_Taken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool m_Taken = false;
};
