#include "Runtime/Core/Threads/PlatformSemaphore.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <semaphore.h>
#include <string>
#include <thread>

TEST(Semaphore, EverySignalReleasesOneWaitAlsoWhenSignalsComeFirst)
{
    Semaphore semaphore;
    ASSERT_TRUE(semaphore.IsCreated());
    EXPECT_TRUE(semaphore.Signal());
    EXPECT_TRUE(semaphore.Signal());
    EXPECT_TRUE(semaphore.WaitForSignal());
    EXPECT_TRUE(semaphore.WaitForSignal());

    // A third wait blocks until another thread signals.
    std::thread signaller([&] { semaphore.Signal(); });
    EXPECT_TRUE(semaphore.WaitForSignal());
    signaller.join();
}

TEST(Semaphore, WaitsFromAnotherThreadEachConsumeOneSignal)
{
    Semaphore semaphore;
    const int kCount = 100;
    int woken = 0;
    std::thread waiter(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
                woken += semaphore.WaitForSignal() ? 1 : 0;
        });
    for (int i = 0; i < kCount; ++i)
        semaphore.Signal();
    waiter.join();
    EXPECT_EQ(kCount, woken);
}

TEST(Semaphore, TimedWaitTakesASignalAndGivesUpWithoutOneQuietly)
{
    Semaphore semaphore;
    ConsoleCapture console;
    EXPECT_FALSE(semaphore.WaitForSignal(1)) << "no signal came";
    EXPECT_TRUE(semaphore.Signal());
    EXPECT_TRUE(semaphore.WaitForSignal(1000)) << "a signal given before the wait";
    EXPECT_FALSE(semaphore.WaitForSignal(0)) << "and it was taken";
    // A signal from another thread ends a long wait.
    std::thread signaller([&] { semaphore.Signal(); });
    EXPECT_TRUE(semaphore.WaitForSignal(60000));
    signaller.join();
    EXPECT_EQ("", console.Take()) << "giving up is no failure";
}

TEST(PlatformSemaphore, FailuresAreLoggedAndAnsweredAsFalse)
{
    PlatformSemaphore full;
    ASSERT_TRUE(full.Create(SEM_VALUE_MAX));

    ConsoleCapture console;
    EXPECT_FALSE(full.Signal()) << "a post past the largest count fails";
    std::string log = console.Take();
    EXPECT_NE(std::string::npos, log.find("Failed to post to a semaphore ("));
    EXPECT_TRUE(full.WaitForSignal()) << "the count is still usable";
    EXPECT_TRUE(full.Destroy());

#if SEM_VALUE_MAX < UINT_MAX
    PlatformSemaphore invalid;
    console.Clear();
    EXPECT_FALSE(invalid.Create(static_cast<unsigned int>(SEM_VALUE_MAX) + 1u));
    log = console.Take();
    EXPECT_NE(std::string::npos, log.find("Failed to open a semaphore ("));
#endif
}
