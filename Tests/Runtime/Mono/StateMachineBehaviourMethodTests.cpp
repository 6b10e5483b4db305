#include "Modules/Animation/Animator/AnimatorInfo.h"
#include "Modules/Animation/Animator/StateMachineBehaviourMethods.h"
#include "Modules/Animation/Animator/StateMachineBehaviourPlayer.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Mono/MonoBehaviour.h"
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

// Behaviours on game objects fired through a player whose sender the test controls.
class StateMachineBehaviourFiringTest : public ScriptComponentTest, public IStateMachineBehaviourSender
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_WasRegistered = GetScriptMethodName(kFirstAnimatorSlot) != nullptr;
        RegisterStateMachineBehaviourMethods();
    }
    void TearDown() override
    {
        if (!m_WasRegistered)
            UnregisterStateMachineBehaviourMethods();
        ScriptComponentTest::TearDown();
    }

    bool IsInitialized() const override { return true; }
    bool HasStateMachineBehaviour() const override { return !m_Behaviours.empty(); }
    const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override
    {
        return &m_Description;
    }

    bool m_WasRegistered = false;
    dynamic_array<PPtr<MonoBehaviour>> m_Behaviours { kMemAnimation };
    StateMachineBehaviourVectorDescription m_Description;
};

TEST_F(StateMachineBehaviourFiringTest, EnabledBehavioursOfTheStateAreCalledInOrderWithThePlayableWhenDeclared)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* klass = TestScriptClassIn("TestScripts.Behaviours", "StateListener");
    ASSERT_NE(nullptr, klass);
    Velto::GameObject* gameObject = MakeGameObject("Listener");
    m_Behaviours.push_back(PPtr<MonoBehaviour>(AddScript(*gameObject, klass)));
    m_Behaviours.push_back(PPtr<MonoBehaviour>(AddScript(*gameObject, klass, false)));
    m_Behaviours.push_back(PPtr<MonoBehaviour>(AddScript(*gameObject, klass)));
    StateKey state;
    state.m_StateID = 100;
    state.m_LayerIndex = 1;
    StateKey machine;
    machine.m_StateID = 7;
    machine.m_LayerIndex = 1;
    StateRange all;
    all.m_Count = 3;
    m_Description.m_StateMachineBehaviourRanges[state] = all;
    m_Description.m_StateMachineBehaviourRanges[machine] = all;
    for (uint32_t index : { 2u, 1u, 0u })
        m_Description.m_StateMachineBehaviourIndices.push_back(index);
    Recorded();

    StateMachineBehaviourPlayer player(this);
    AnimatorStateInfo info;
    info.m_FullPathHash = 100;
    EXPECT_TRUE(player.FireStateBehaviour(info, 1, kelvora::statemachine::kStateMachineMessageStateEnter));
    EXPECT_TRUE(player.FireStateBehaviour(info, 1, kelvora::statemachine::kStateMachineMessageStateExit));
    EXPECT_FALSE(player.FireStateBehaviour(info, 1, kelvora::statemachine::kStateMachineMessageStateUpdate));
    EXPECT_TRUE(player.FireStateMachineBehaviour(7, 1, kelvora::statemachine::kStateMachineMessageStateMachineEnter));
    EXPECT_FALSE(player.FireStateBehaviour(info, 0, kelvora::statemachine::kStateMachineMessageStateEnter));
    EXPECT_EQ("Enter1,Enter1,Exit1null,Exit1null,Machine7,Machine7", Recorded());

    ConsoleCapture capture;
    EXPECT_FALSE(player.FireStateBehaviour(info, 1, 3));
    EXPECT_NE(std::string::npos, capture.Get().find("Unknow Message ID: 3")) << capture.Get();
    EXPECT_EQ("", Recorded());
}
