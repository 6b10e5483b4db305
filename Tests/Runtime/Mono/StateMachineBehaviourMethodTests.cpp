#include "Modules/Animation/Animator/StateMachineBehaviourMethods.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

// The behaviour callbacks' slots as the Animator registers them, emptied again afterwards unless
// they were registered before.
class StateMachineBehaviourSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_WasRegistered = GetScriptMethodName(kFirstAnimatorSlot) != nullptr;
        RegisterStateMachineBehaviourMethods();
    }
    void TearDown() override
    {
        if (!m_WasRegistered)
            UnregisterStateMachineBehaviourMethods();
    }

    bool m_WasRegistered = false;
};

TEST_F(StateMachineBehaviourSlotsTest, ACallbackIsTakenOnlyWithItsParametersOptionallyFollowedByThePlayable)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* klass = TestScriptClassIn("TestScripts.Behaviours", "StepBehaviour");
    ASSERT_NE(nullptr, klass);
    ConsoleCapture capture;
    MonoScriptCache* cache = CreateMonoScriptCache("Test:Behaviours:StepBehaviour", klass, 0, nullptr);
    ASSERT_NE(nullptr, cache);
    EXPECT_TRUE(cache->isStateMachineBehaviour);
    EXPECT_FALSE(cache->isSharedBetweenAnimators);
    struct Case
    {
        int slot;
        bool taken;
    };
    const Case cases[] = {
        { kFirstAnimatorSlot + 0, true }, // OnStateEnter: the three listed parameters
        { kFirstAnimatorSlot + 1, false }, // OnStateExit: not declared
        { kFirstAnimatorSlot + 2, true }, // OnStateUpdate: with the playable
        { kFirstAnimatorSlot + 3, false }, // OnStateMove: a list of its own
        { kFirstAnimatorSlot + 5, true }, // OnStateMachineEnter
        { kFirstAnimatorSlot + 6, true }, // OnStateMachineExit: with the playable
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.taken, !cache->GetMethod(c.slot).IsNull()) << GetScriptMethodName(c.slot);
    EXPECT_NE(std::string::npos, capture.Get().find("OnStateMove")) << capture.Get();
    cache->Release();

    MonoScriptCache* shared = CreateMonoScriptCache("Test:Behaviours:SharedStepBehaviour",
        TestScriptClassIn("TestScripts.Behaviours", "SharedStepBehaviour"), 0, nullptr);
    ASSERT_NE(nullptr, shared);
    EXPECT_TRUE(shared->isSharedBetweenAnimators);
    EXPECT_FALSE(shared->GetMethod(kFirstAnimatorSlot).IsNull());
    shared->Release();
}
