#include "Runtime/Core/Threads/Mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
bool TryLockFromOtherThread(Mutex& mutex)
{
    bool gotIt = false;
    std::thread(
        [&]
        {
            gotIt = mutex.TryLock();
            if (gotIt)
                mutex.Unlock();
        })
        .join();
    return gotIt;
}
} // namespace

TEST(Mutex, RecursiveLockNeedsAsManyUnlocksBeforeAnotherThreadGetsIt)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    EXPECT_FALSE(TryLockFromOtherThread(mutex));

    mutex.Unlock();
    EXPECT_TRUE(TryLockFromOtherThread(mutex));
}

TEST(Mutex, IsLockedReadsUnlockedFromTheOwnerAndLockedFromOthers)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.IsLocked());
    {
        Mutex::AutoLock lock(mutex);
        EXPECT_FALSE(mutex.IsLocked()) << "the owner may lock a recursive mutex again";
        bool lockedForOther = false;
        std::thread([&] { lockedForOther = mutex.IsLocked(); }).join();
        EXPECT_TRUE(lockedForOther);
    }
    EXPECT_TRUE(TryLockFromOtherThread(mutex)) << "AutoLock releases on scope exit";
}

TEST(Mutex, BlockUntilUnlockedWaitsForTheHolder)
{
    Mutex mutex;
    Mutex released;
    mutex.Lock();
    bool holderDone = false;
    std::thread waiter(
        [&]
        {
            mutex.BlockUntilUnlocked();
            released.Lock();
            EXPECT_TRUE(holderDone);
            released.Unlock();
        });
    released.Lock();
    holderDone = true;
    released.Unlock();
    mutex.Unlock();
    waiter.join();
}

// Waiters first try again for a while, then sleep: with holds both shorter and far longer than that
// while, every waiter still enters alone, and a holder that locks again keeps the lock.
TEST(Mutex, ContendingThreadsEnterOneAtATimeWhetherTheyWaitBrieflyOrSleep)
{
    Mutex mutex;
    int inside = 0;
    int overlaps = 0;
    long entries = 0;
    const int kThreads = 4;
    const int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    Mutex::AutoLock lock(mutex);
                    Mutex::AutoLock again(mutex);
                    overlaps += inside++ != 0;
                    ++entries;
                    if ((round + t) % 500 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(200)); // the others sleep
                    --inside;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, overlaps);
    EXPECT_EQ(long(kThreads) * kRounds, entries);
    EXPECT_TRUE(TryLockFromOtherThread(mutex));
}
