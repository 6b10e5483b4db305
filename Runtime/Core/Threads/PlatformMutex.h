#pragma once

#include <pthread.h>

// The system's recursive mutex under the portable Mutex.
class PlatformMutex
{
public:
    PlatformMutex();
    ~PlatformMutex();

    void Lock();
    void Unlock();
    bool TryLock();

    PlatformMutex(const PlatformMutex&) = delete;
    PlatformMutex& operator=(const PlatformMutex&) = delete;

private:
    pthread_mutex_t m_Mutex;
};
