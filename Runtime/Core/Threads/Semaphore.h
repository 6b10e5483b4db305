#pragma once

#include "Runtime/Core/Threads/PlatformSemaphore.h"

// A counting semaphore that starts at 0. Signal and WaitForSignal answer false when the system
// call failed, so a caller never takes a failed wait for a wake-up.
class Semaphore
{
public:
    Semaphore() { m_Created = m_Semaphore.Create(); }
    ~Semaphore() { Destroy(); }

    bool IsCreated() const { return m_Created; }
    bool Signal() { return m_Created && m_Semaphore.Signal(); }
    bool WaitForSignal() { return m_Created && m_Semaphore.WaitForSignal(); }
    // False also when the milliseconds passed without a signal.
    bool WaitForSignal(int milliseconds) { return m_Created && m_Semaphore.WaitForSignal(milliseconds); }
    void Destroy()
    {
        if (m_Created)
            m_Semaphore.Destroy();
        m_Created = false;
    }

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

private:
    PlatformSemaphore m_Semaphore;
    bool m_Created;
};
