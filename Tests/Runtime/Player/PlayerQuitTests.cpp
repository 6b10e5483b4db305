#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerQuit.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class PlayerQuitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        SetPlayerClosing(false);
        SetHomeHubKeyPushed(false);
    }
    void TearDown() override
    {
        SetPlayerClosing(false);
        SetHomeHubKeyPushed(false);
    }
};

TEST_F(PlayerQuitTest, BeforeTheInputManagerExistsAQuitClosesThePlayerOutright)
{
    ASSERT_EQ(nullptr, GetInputManagerPtr());
    // The host's own export, from the host's own thread.
    std::thread host([] { Quit(); });
    host.join();
    EXPECT_TRUE(IsPlayerClosing());
}

TEST_F(PlayerQuitTest, WithAnInputManagerAQuitFromAnotherThreadSetsItsFlag)
{
    InputManager* input
        = static_cast<InputManager*>(Object::Produce(kClassIDInputManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, input);
    SetManagerPtrInContext(kInputManager, input);
    std::thread host([] { RequestPlayerQuit(); });
    host.join();
    EXPECT_TRUE(input->GetShouldQuit());
    EXPECT_FALSE(IsPlayerClosing());
    SetManagerPtrInContext(kInputManager, nullptr);
    DestroySingleObject(input);
}

// The clean-up deletes the input manager while the host may still be calling Quit: every call
// must either finish with the live manager or find none (the sanitizers catch a late one).
TEST_F(PlayerQuitTest, QuitsFromTheHostNeverReachAnInputManagerBeingDeleted)
{
    std::atomic<bool> stop { false };
    std::thread host(
        [&stop]
        {
            while (!stop.load())
            {
                Quit();
                IsInputManagerQuitting();
            }
        });
    for (int round = 0; round < 200; ++round)
    {
        InputManager* input = static_cast<InputManager*>(
            Object::Produce(kClassIDInputManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(kInputManager, input);
        std::this_thread::yield();
        ClearManagerSlotForHostThreads(kInputManager);
        DestroySingleObject(input);
    }
    stop.store(true);
    host.join();
    EXPECT_EQ(nullptr, GetInputManagerPtr());
}

TEST_F(PlayerQuitTest, TheHomeHubKeyTurnsTheNormalExitCodeInto100)
{
    EXPECT_EQ(0, GetNormalQuitExitCode());
    std::thread remote([] { SetHomeHubKeyPushed(true); });
    remote.join();
    EXPECT_EQ(100, GetNormalQuitExitCode());
}
} // namespace
