#include "Runtime/Core/Threads/Mutex.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Mutex, RecursiveLockNeedsAsManyUnlocksBeforeAnotherThreadGetsIt)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();

    bool otherGotIt = true;
    std::thread([&] { otherGotIt = mutex.TryLock(); if (otherGotIt) mutex.Unlock(); }).join();
    EXPECT_FALSE(otherGotIt);

    mutex.Unlock();
    std::thread([&] { otherGotIt = mutex.TryLock(); if (otherGotIt) mutex.Unlock(); }).join();
    EXPECT_TRUE(otherGotIt);
}
