#pragma once

// A benchmark that makes the engine log an error measures the error path rather than the work it
// names, so its figures and ratios mean nothing: the run fails instead. The watch counts errors,
// assertions and exceptions logged from any thread while it lives and keeps the first one's text.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogHandlers.h"

#include <mutex>
#include <string>

class BenchmarkErrorWatch
{
public:
    BenchmarkErrorWatch() { RegisterLogToConsole(&Record); }
    ~BenchmarkErrorWatch() { UnregisterLogToConsole(&Record); }

    BenchmarkErrorWatch(const BenchmarkErrorWatch&) = delete;
    BenchmarkErrorWatch& operator=(const BenchmarkErrorWatch&) = delete;

    // The errors logged since the last call, and the first of them; 0 and "" when none were.
    static int Take(std::string& first)
    {
        std::lock_guard<std::mutex> lock(Lock());
        const int count = Count();
        first.swap(First());
        Count() = 0;
        First().clear();
        return count;
    }

private:
    static void Record(const char* message, int, const char* file, int line, int mode, int, int, CppLogEntryCallback)
    {
        const LogType type = LogTypeForCallbacks(mode);
        if (type != kLogTypeError && type != kLogTypeAssert && type != kLogTypeException)
            return;
        std::lock_guard<std::mutex> lock(Lock());
        if (Count()++ == 0)
            First() = std::string(message) + " (" + file + ":" + std::to_string(line) + ")";
    }

    static std::mutex& Lock()
    {
        static std::mutex s_Lock;
        return s_Lock;
    }
    static int& Count()
    {
        static int s_Count = 0;
        return s_Count;
    }
    static std::string& First()
    {
        static std::string s_First;
        return s_First;
    }
};
