#include "Runtime/Core/Threads/PlatformSemaphore.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

static bool ReportSemaphoreFailure(const char* action, int error)
{
    char message[256];
    snprintf(message, sizeof(message), "Failed to %s a semaphore (%s)\n", action, strerror(error));
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
    return false;
}

bool PlatformSemaphore::Create(unsigned int initialCount)
{
    if (sem_init(&m_Semaphore, 0, initialCount) != 0)
        return ReportSemaphoreFailure("open", errno);
    return true;
}

bool PlatformSemaphore::Destroy()
{
    if (sem_destroy(&m_Semaphore) != 0)
        return ReportSemaphoreFailure("destroy", errno);
    return true;
}

bool PlatformSemaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        return ReportSemaphoreFailure("post to", errno);
    return true;
}

bool PlatformSemaphore::WaitForSignal()
{
    for (;;)
    {
        if (sem_wait(&m_Semaphore) == 0)
            return true;
        if (errno != EINTR)
            return ReportSemaphoreFailure("wait on", errno);
    }
}

bool PlatformSemaphore::WaitForSignal(int milliseconds)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const long long nanoseconds = deadline.tv_nsec + static_cast<long long>(milliseconds) * 1000000LL;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);
    for (;;)
    {
        if (sem_clockwait(&m_Semaphore, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno == ETIMEDOUT)
            return false;
        if (errno != EINTR)
            return ReportSemaphoreFailure("wait on", errno);
    }
}
