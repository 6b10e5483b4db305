#pragma once

#include <semaphore.h>

// A process-private unnamed semaphore. Every operation answers whether it worked: a failure is
// logged and must not be mistaken for a successful wait or signal by the caller.
class PlatformSemaphore
{
public:
    // The count starts at 0 unless a start count is given.
    bool Create(unsigned int initialCount = 0);
    bool Destroy();
    bool Signal();
    // Repeats the wait while a system signal interrupts it.
    bool WaitForSignal();
    // The same, giving up after the milliseconds on the monotonic clock: false when they passed
    // without a signal (not logged) or the wait failed (logged).
    bool WaitForSignal(int milliseconds);

private:
    sem_t m_Semaphore;
};
