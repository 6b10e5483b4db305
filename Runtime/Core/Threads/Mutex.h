#pragma once

#include "Runtime/Core/Threads/PlatformMutex.h"

// A recursive mutex: the owning thread may lock it again and releases it after as many unlocks.
class Mutex
{
public:
    Mutex() { }

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    bool TryLock() { return m_Mutex.TryLock(); }
    // From the owning thread a recursive mutex reads as unlocked.
    bool IsLocked();
    void BlockUntilUnlocked();

    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex)
            : m_Mutex(mutex)
        {
            m_Mutex.Lock();
        }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

private:
    PlatformMutex m_Mutex;
};
