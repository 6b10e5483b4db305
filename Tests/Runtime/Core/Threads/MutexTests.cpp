#include "Runtime/Core/Threads/Mutex.h"

#include <gtest/gtest.h>

#include <thread>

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
