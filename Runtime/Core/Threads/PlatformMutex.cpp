#include "Runtime/Core/Threads/PlatformMutex.h"

PlatformMutex::PlatformMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

PlatformMutex::~PlatformMutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

namespace
{
// Engine locks are mostly held for a few hundred cycles, where a sleep and a wake in the kernel cost
// microseconds: a waiter tries again a few times, backing off, before it sleeps.
const int kSpinRounds = 6;

void SpinPause(int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
        __asm__ __volatile__("yield");
#endif
    }
}
} // namespace

void PlatformMutex::Lock()
{
    for (int round = 0; round < kSpinRounds; ++round)
    {
        if (pthread_mutex_trylock(&m_Mutex) == 0)
            return;
        SpinPause(1 << (round + 2));
    }
    pthread_mutex_lock(&m_Mutex);
}

void PlatformMutex::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}

bool PlatformMutex::TryLock()
{
    return pthread_mutex_trylock(&m_Mutex) == 0;
}
