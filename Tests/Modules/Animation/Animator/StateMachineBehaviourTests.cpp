#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Animator/StateMachineBehaviourMethods.h"
#include "Modules/Animation/Animator/StateMachineBehaviourPlayer.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvora;

namespace
{
StateKey BehaviourKey(uint32_t state, int32_t layer)
{
    StateKey key;
    key.m_StateID = state;
    key.m_LayerIndex = layer;
    return key;
}

StateRange BehaviourRun(uint32_t start, uint32_t count)
{
    StateRange range;
    range.m_StartIndex = start;
    range.m_Count = count;
    return range;
}

// Behaviours on state 100 of layer 0 (list entries 1 and 0) and of layer 1 (entry 0, then an index
// past the list).
StateMachineBehaviourVectorDescription TwoLayerDescription()
{
    StateMachineBehaviourVectorDescription description;
    description.m_StateMachineBehaviourRanges[BehaviourKey(100, 0)] = BehaviourRun(0, 2);
    description.m_StateMachineBehaviourRanges[BehaviourKey(100, 1)] = BehaviourRun(2, 2);
    for (uint32_t index : { 1u, 0u, 0u, 7u })
        description.m_StateMachineBehaviourIndices.push_back(index);
    return description;
}

class FakeBehaviourSender : public IStateMachineBehaviourSender
{
public:
    bool IsInitialized() const override { return m_Initialized; }
    bool HasStateMachineBehaviour() const override { return !m_Behaviours.empty(); }
    const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override
    {
        return m_HasDescription ? &m_Description : nullptr;
    }

    bool m_Initialized = true;
    bool m_HasDescription = true;
    StateMachineBehaviourVectorDescription m_Description = TwoLayerDescription();
    dynamic_array<PPtr<MonoBehaviour>> m_Behaviours { kMemAnimation };
};
} // namespace

TEST(StateMachineBehaviourPlayerTest, ARunIsFoundByStateAndLayerAndAnAbsentKeyOrControllerHasNone)
{
    FakeBehaviourSender sender;
    StateMachineBehaviourPlayer player(&sender);
    EXPECT_EQ(0u, player.FindStateBehavioursRange(BehaviourKey(100, 0)).m_StartIndex);
    EXPECT_EQ(2u, player.FindStateBehavioursRange(BehaviourKey(100, 0)).m_Count);
    EXPECT_EQ(2u, player.FindStateBehavioursRange(BehaviourKey(100, 1)).m_StartIndex);
    EXPECT_EQ(0u, player.FindStateBehavioursRange(BehaviourKey(100, 2)).m_Count);
    EXPECT_EQ(0u, player.FindStateBehavioursRange(BehaviourKey(101, 0)).m_Count);
    sender.m_HasDescription = false;
    EXPECT_EQ(0u, player.FindStateBehavioursRange(BehaviourKey(100, 0)).m_Count);
}

TEST(StateMachineBehaviourPlayerTest, BehavioursThatDoNotResolveOrLieOutsideTheListCallNothing)
{
    FakeBehaviourSender sender;
    // Entry 0 names no object, entry 1 is empty; layer 1's second index lies past the list.
    sender.m_Behaviours.push_back(PPtr<MonoBehaviour>(987654));
    sender.m_Behaviours.push_back(PPtr<MonoBehaviour>());
    StateMachineBehaviourPlayer player(&sender);
    AnimatorStateInfo info;
    info.m_FullPathHash = 100;
    for (int32_t layer : { 0, 1, 2 })
        EXPECT_FALSE(player.FireStateBehaviour(info, layer, statemachine::kStateMachineMessageStateEnter)) << layer;
    EXPECT_FALSE(player.FireStateMachineBehaviour(100, 0, statemachine::kStateMachineMessageStateMachineEnter));
    sender.m_Initialized = false;
    EXPECT_FALSE(player.IsSenderEnabled());
    EXPECT_FALSE(player.FireStateBehaviour(info, 0, statemachine::kStateMachineMessageStateExit));
}

// The script method table's state machine behaviour slots, restored afterwards.
class StateMachineBehaviourMethodsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int slot = kFirstAnimatorSlot; slot <= kLastAnimatorSlot; ++slot)
            m_Names.push_back(GetScriptMethodName(slot));
    }
    void TearDown() override
    {
        // The slots are either all registered or all empty.
        if (m_Names.front() != nullptr)
            RegisterStateMachineBehaviourMethods();
        else
            UnregisterStateMachineBehaviourMethods();
    }

    std::vector<const char*> m_Names;
};

TEST_F(StateMachineBehaviourMethodsTest, TheCallbacksTakeSlots21To27InMessageOrderUntilUnregistered)
{
    RegisterStateMachineBehaviourMethods();
    const char* expected[] = { "OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove", "OnStateIK",
        "OnStateMachineEnter", "OnStateMachineExit" };
    for (int slot = kFirstAnimatorSlot; slot <= kLastAnimatorSlot; ++slot)
    {
        ASSERT_NE(nullptr, GetScriptMethodName(slot)) << slot;
        EXPECT_EQ(std::string(expected[slot - kFirstAnimatorSlot]), GetScriptMethodName(slot));
    }
    UnregisterStateMachineBehaviourMethods();
    for (int slot = kFirstAnimatorSlot; slot <= kLastAnimatorSlot; ++slot)
        EXPECT_EQ(nullptr, GetScriptMethodName(slot)) << slot;
}

// A controller playable of a one-state controller whose behaviour list the test sets.
class ControllerBehavioursTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        PrepareSerialTestObjects();
        m_Controller = MakeSerialTestObject<AnimatorController>();
        memory::Allocator& arena = m_Controller->GetAllocator();
        const uint32_t types[] = { kFloatType };
        ValueArrayConstant* values = CreateValueArrayConstant(types, 1, arena);
        animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(0, arena);
        statemachine::StateConstant* state = statemachine::CreateStateConstant(
            nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1, 100, 100, 100, 0, true, arena);
        statemachine::StateMachineConstant* machine
            = statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 1, arena);
        animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, arena);
        m_Controller->SetController(animation::CreateControllerConstant(
                                        1, &layer, 1, &machine, values, CreateValueArray(values, arena), 0, arena),
            512);
        m_Playable = VELTO_NEW(AnimatorControllerPlayable, kMemDirector)();
        m_Nodes.push_back(m_Playable);
    }
    void TearDown() override
    {
        m_Playable->CleanupStateMachineBehaviours();
        m_Playable->SetAnimatorController(nullptr);
        DirectorTest::TearDown();
        DestroySingleObject(m_Controller);
    }

    AnimatorController* m_Controller = nullptr;
    AnimatorControllerPlayable* m_Playable = nullptr;
};

TEST_F(ControllerBehavioursTest, BehavioursWithoutAScriptClassAreUsedAsListedAndBuiltOncePerList)
{
    dynamic_array<PPtr<MonoBehaviour>> listed(kMemAnimation);
    listed.push_back(PPtr<MonoBehaviour>(987654));
    listed.push_back(PPtr<MonoBehaviour>());
    m_Controller->SetBehaviours(listed, TwoLayerDescription());

    // Without a controller nothing is built.
    m_Playable->SetupStateMachineBehaviours(nullptr);
    EXPECT_FALSE(m_Playable->HasStateMachineBehaviour());
    EXPECT_EQ(nullptr, m_Playable->GetStateMachineBehaviourVectorDescription());

    m_Playable->SetAnimatorController(m_Controller);
    m_Playable->SetupStateMachineBehaviours(nullptr);
    ASSERT_EQ(2u, m_Playable->GetStateMachineBehaviours().size());
    EXPECT_EQ(987654, m_Playable->GetStateMachineBehaviours()[0].GetInstanceID());
    EXPECT_TRUE(m_Playable->GetStateMachineBehaviours()[1].IsNull());
    EXPECT_EQ(&m_Controller->GetStateMachineBehaviourVectorDescription(),
        m_Playable->GetStateMachineBehaviourVectorDescription());

    // A second setup keeps the list it has; cleanup empties it.
    listed.push_back(PPtr<MonoBehaviour>(987655));
    m_Controller->SetBehaviours(listed, TwoLayerDescription());
    m_Playable->SetupStateMachineBehaviours(nullptr);
    EXPECT_EQ(2u, m_Playable->GetStateMachineBehaviours().size());
    EXPECT_EQ(nullptr, m_Playable->GetBehaviour(nullptr));
    m_Playable->CleanupStateMachineBehaviours();
    EXPECT_FALSE(m_Playable->HasStateMachineBehaviour());
    m_Playable->SetupStateMachineBehaviours(nullptr);
    EXPECT_EQ(3u, m_Playable->GetStateMachineBehaviours().size());
}
