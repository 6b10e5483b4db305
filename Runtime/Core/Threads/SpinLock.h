#pragma once

#include <atomic>
#include <thread>

// A lock for sections of a few pointer changes or one allocator operation, whose holder makes no
// call that takes it again (it is not recursive). Free it is one atomic exchange and one store,
// where a system mutex costs a hundred instructions a lock and unlock; a thread that finds it held
// waits a few rounds, then yields its core.
class SpinLock
{
public:
    // A free lock is taken inline; the wait for a held one is out of line, so that a caller's
    // uncontended path keeps none of its values on the stack for it.
    void Lock()
    {
        if (!TryLock())
            LockAfterWait();
    }
    bool TryLock() { return !m_Held.exchange(true, std::memory_order_acquire); }
    void Unlock() { m_Held.store(false, std::memory_order_release); }

    class AutoLock
    {
    public:
        explicit AutoLock(SpinLock& lock)
            : m_Lock(lock)
        {
            m_Lock.Lock();
        }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SpinLock& m_Lock;
    };

private:
    __attribute__((noinline, cold)) void LockAfterWait()
    {
        do
            WaitUntilFree();
        while (m_Held.exchange(true, std::memory_order_acquire));
    }
    void WaitUntilFree() const
    {
        for (int round = 0; m_Held.load(std::memory_order_relaxed); ++round)
        {
            if (round >= kSpinRounds)
                std::this_thread::yield();
        }
    }

    static const int kSpinRounds = 64;
    std::atomic<bool> m_Held { false };
};
