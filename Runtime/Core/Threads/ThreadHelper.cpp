#include "Runtime/Core/Threads/ThreadHelper.h"

#include <cerrno>

bool ThreadHelper::SleepInterval(double seconds, timespec& interval)
{
    if (!(seconds > 0.0))
        return false;
    time_t wholeSeconds = static_cast<time_t>(seconds);
    long microseconds = static_cast<long>((seconds - static_cast<double>(wholeSeconds)) * 1000000.0 + 0.5);
    if (microseconds >= 1000000)
    {
        ++wholeSeconds;
        microseconds -= 1000000;
    }
    interval.tv_sec = wholeSeconds;
    interval.tv_nsec = microseconds * 1000;
    return wholeSeconds > 0 || microseconds > 0;
}

void ThreadHelper::Sleep(double seconds)
{
    timespec remaining;
    if (!SleepInterval(seconds, remaining))
        return;
    // A system signal cuts the sleep short; go on with what is left.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

void ThreadHelper::SetThreadName(const Thread*) { }

void ThreadHelper::SetCurrentThreadName(const char*) { }

void ThreadHelper::SetThreadProcessor(const Thread*, int) { }
