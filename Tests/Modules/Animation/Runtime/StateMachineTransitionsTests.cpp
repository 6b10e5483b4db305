#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/StateMachineTransitions.h"
#include "Modules/Animation/Runtime/ValueArray.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvora;
using namespace kelvora::statemachine;

namespace
{
const uint32_t kSpeed = 201; // float
const uint32_t kCount = 202; // int
const uint32_t kGrounded = 203; // bool
const uint32_t kJump = 204; // trigger
} // namespace

// Parameters a float, an int, a bool and a trigger; records from an arena released at the end.
class StateMachineTransitionTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        const uint32_t types[] = { kFloatType, kInt32Type, kBoolType, kTriggerType };
        m_Constant = CreateValueArrayConstant(types, 4, m_Arena);
        const uint32_t ids[] = { kSpeed, kCount, kGrounded, kJump };
        for (uint32_t i = 0; i < 4; ++i)
            m_Constant->m_ValueArray[i].m_ID = ids[i];
        m_Values = CreateValueArray(m_Constant, m_Arena);
        m_Values->m_FloatValues[0] = 0.5f;
        m_Values->m_IntValues[0] = 3;
        m_Values->m_BoolValues[1] = 1; // the trigger is set, the bool is not
        m_Memory.m_ValuesConstant = m_Constant;
        m_Input.m_Values = m_Values;
    }
    void TearDown() override
    {
        m_Arena.Reset();
        HumanoidRecordTest::TearDown();
    }

    bool Holds(uint32_t mode, uint32_t id, float threshold)
    {
        return EvaluateCondition(CreateConditionConstant(mode, id, threshold, m_Arena), m_Constant, m_Values);
    }

    TransitionOutput Test(TransitionConstant* transition, float previous, float current)
    {
        m_Input.m_PreviousTime = previous;
        m_Input.m_CurrentTime = current;
        TransitionOutput output;
        EvaluateTransition(transition, &m_Input, &output, &m_Memory, nullptr);
        return output;
    }

    TransitionConstant* ExitTimeTransition(float exitTime, ConditionConstant* condition = nullptr)
    {
        return CreateTransitionConstant(&condition, condition != nullptr ? 1 : 0, 0, 0.1f, 0.0f, exitTime, true, false,
            0, true, false, 0, 0, 0, m_Arena);
    }

    memory::ChainedAllocator m_Arena { 4096 };
    ValueArrayConstant* m_Constant = nullptr;
    ValueArray* m_Values = nullptr;
    TransitionInput m_Input;
    TransitionMemory m_Memory;
};

TEST_F(StateMachineTransitionTest, ConditionsAcceptOnlyTheTypesTheirModeReads)
{
    const struct
    {
        uint32_t mode;
        uint32_t id;
        float threshold;
        bool holds;
    } rows[] = {
        { kConditionModeIf, kJump, 0.0f, true },
        { kConditionModeIf, kGrounded, 0.0f, false },
        { kConditionModeIfNot, kGrounded, 0.0f, true },
        { kConditionModeIf, kSpeed, 0.0f, false },
        { kConditionModeGreater, kSpeed, 0.25f, true },
        { kConditionModeLess, kSpeed, 0.25f, false },
        { kConditionModeGreater, kCount, 2.5f, true },
        { kConditionModeGreater, kGrounded, -1.0f, false },
        { kConditionModeEquals, kCount, 3.0f, true },
        { kConditionModeEquals, kSpeed, 0.5f, false },
        { kConditionModeNotEqual, kCount, 3.0f, false },
        { kConditionModeNotEqual, kCount, 4.0f, true },
        { kConditionModeExitTime, kSpeed, 0.0f, false },
        { kConditionModeGreater, 999, -1.0f, false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.holds, Holds(row.mode, row.id, row.threshold)) << "mode " << row.mode << " id " << row.id;
}

TEST_F(StateMachineTransitionTest, ExitTimesFireOnceACrossingWithTheTimePastThem)
{
    const struct
    {
        float exitTime, previous, current;
        bool fired;
        float remainder;
    } rows[] = {
        { 0.75f, 1.7f, 1.8f, true, 0.05f },
        { 0.75f, 1.9f, 2.1f, false, 0.0f },
        { 0.75f, 0.5f, 0.75f, true, 0.0f },
        { 0.75f, 0.75f, 0.8f, false, 0.0f },
        { 0.75f, 0.9f, 1.8f, true, 0.05f },
        { 0.25f, 0.9f, 1.3f, true, 0.05f },
        { 2.5f, 2.4f, 2.6f, true, 0.1f },
        { 2.5f, 2.6f, 3.6f, false, 0.0f },
        { 2.5f, 1.4f, 1.6f, false, 0.0f },
    };
    for (const auto& row : rows)
    {
        const TransitionOutput output = Test(ExitTimeTransition(row.exitTime), row.previous, row.current);
        EXPECT_EQ(row.fired, output.m_Fired) << row.exitTime << ": " << row.previous << " to " << row.current;
        if (row.fired)
        {
            EXPECT_NEAR(row.remainder, output.m_Remainder, 1e-5f) << row.exitTime << ": " << row.previous;
        }
    }
}

TEST(StateMachineLoopFractionTest, IsTheTimeLessItsTruncation)
{
    const float large = 16777216.0f;
    const float values[] = { 0.0f, -0.0f, 0.25f, 1.75f, -1.75f, 8388607.5f, -8388607.5f, 8388608.0f, large, -large,
        1e30f, std::numeric_limits<float>::denorm_min() };
    for (float value : values)
        EXPECT_EQ(value - std::trunc(value), LoopFraction(value)) << value;
    for (float value : { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        EXPECT_TRUE(std::isnan(LoopFraction(value))) << value;
}

TEST_F(StateMachineTransitionTest, ConditionsGateTheExitTimeAndAloneFireAtOnce)
{
    TransitionConstant* gated
        = ExitTimeTransition(0.5f, CreateConditionConstant(kConditionModeIf, kGrounded, 0, m_Arena));
    EXPECT_FALSE(Test(gated, 0.4f, 0.6f).m_Fired) << "a failing condition holds the crossing back";
    m_Values->m_BoolValues[0] = 1;
    EXPECT_FALSE(Test(gated, 0.6f, 0.7f).m_Fired) << "and the next chance is the next crossing";
    EXPECT_TRUE(Test(gated, 1.4f, 1.6f).m_Fired);

    ConditionConstant* fast = CreateConditionConstant(kConditionModeGreater, kSpeed, 0.25f, m_Arena);
    TransitionConstant* conditioned
        = CreateTransitionConstant(&fast, 1, 0, 0.1f, 0.0f, 0.9f, false, false, 0, true, false, 0, 0, 0, m_Arena);
    EXPECT_TRUE(Test(conditioned, 0.1f, 0.2f).m_Fired);
    TransitionConstant* bare
        = CreateTransitionConstant(nullptr, 0, 0, 0.1f, 0.0f, 0.9f, false, false, 0, true, false, 0, 0, 0, m_Arena);
    EXPECT_FALSE(Test(bare, 0.1f, 0.95f).m_Fired) << "neither exit time nor conditions: never";
}

TEST_F(StateMachineTransitionTest, OnlyTakenIfConditionsConsumeTheirTriggers)
{
    ConditionConstant* conditions[] = { CreateConditionConstant(kConditionModeIf, kJump, 0, m_Arena),
        CreateConditionConstant(kConditionModeIfNot, kJump, 0, m_Arena),
        CreateConditionConstant(kConditionModeIf, kGrounded, 0, m_Arena) };
    TransitionConstant* taken
        = CreateTransitionConstant(conditions, 3, 0, 0.1f, 0.0f, 0.9f, false, false, 0, true, false, 0, 0, 0, m_Arena);
    uint8_t resets[2] = { 0, 0 };
    StateMachineWorkspace workspace;
    workspace.m_TriggerResets = resets;
    workspace.m_TriggerResetCount = 2;
    ResetTriggerConditions(taken->m_ConditionConstantArray.Get(), 1, m_Constant, &workspace);
    EXPECT_EQ(1, resets[1]) << "the trigger's slot";
    EXPECT_EQ(0, resets[0]);
    resets[1] = 0;
    ResetTriggerConditions(taken->m_ConditionConstantArray.Get() + 1, 2, m_Constant, &workspace);
    EXPECT_EQ(0, resets[1]) << "an if-not test never consumes, nor does a bool";
    EXPECT_EQ(0, resets[0]);
}

TEST(StateMachineInterruptionTest, EachSourceTestsItsSourcesInItsOrder)
{
    const struct
    {
        int32_t source;
        std::vector<int32_t> order;
    } rows[] = { { kInterruptionSourceNone, {} }, { kInterruptionSourceSource, { 0, 1 } },
        { kInterruptionSourceDestination, { 0, 2 } }, { kInterruptionSourceSourceThenDestination, { 0, 1, 2 } },
        { kInterruptionSourceDestinationThenSource, { 0, 2, 1 } }, { 9, {} } };
    for (const auto& row : rows)
    {
        ASSERT_EQ(row.order.size(), GetTransitionInterruptionSourceCount(row.source)) << row.source;
        for (uint32_t position = 0; position < row.order.size(); ++position)
        {
            EXPECT_EQ(row.order[position], GetTransitionSource(row.source, position)) << row.source;
            EXPECT_EQ(int32_t(position), GetTransitionSourceIndex(row.source, row.order[position])) << row.source;
        }
    }
    EXPECT_EQ(-1, GetTransitionSourceIndex(kInterruptionSourceSource, kTransitionSourceNextState));
    EXPECT_EQ(-1, GetTransitionSourceIndex(kInterruptionSourceNone, kTransitionSourceAnyState));
}

// Which transition runs, and where a source kind finds its transitions, follow the memory's
// indices; indices outside the machine name nothing rather than reading past its arrays.
TEST_F(StateMachineTransitionTest, RunningTransitionIsFoundInItsSourcesArray)
{
    TransitionConstant* t[4];
    for (uint32_t i = 0; i < 4; ++i)
        t[i] = CreateTransitionConstant(
            nullptr, 0, 1, 0.1f, 0.0f, 0.5f, true, false, 0, true, false, 0, 100 + i, 0, m_Arena);
    animation::BlendTreeConstant* trees[] = { nullptr, animation::CreateBlendTreeConstant(7u, m_Arena) };
    StateConstant* states[] = { CreateStateConstant(
                                    t, 2, 1.0f, 0, false, true, false, 0, 0.0f, 0, trees, 2, 1, 2, 3, 4, true, m_Arena),
        CreateStateConstant(&t[2], 1, 1.0f, 0, false, true, false, 0, 0.0f, 0, trees, 2, 5, 6, 7, 8, true, m_Arena) };
    StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 0, &t[3], 1, nullptr, 0, 2, m_Arena);
    ASSERT_NE(machine, nullptr);

    struct Case
    {
        int32_t source;
        int32_t index;
        uint32_t current;
        uint32_t next;
        const TransitionConstant* expected;
    };
    const Case cases[] = {
        { -1, 0, 0, 1, t[3] }, // any state
        { 0, 1, 0, 1, t[1] }, // the current state's second
        { 1, 0, 0, 1, t[2] }, // an interrupting transition from the earlier destination
        { 0, -1, 0, 1, nullptr }, // none runs
        { 0, 2, 0, 1, nullptr }, // past the state's transitions
        { -1, 1, 0, 1, nullptr }, // past the any-state transitions
        { 5, 0, 0, 1, nullptr }, // no such state
    };
    for (const Case& c : cases)
    {
        StateMachineMemory memory;
        memory.m_TransitionSourceStateIndex = c.source;
        memory.m_TransitionIndex = c.index;
        memory.m_CurrentStateIndex = c.current;
        memory.m_NextStateIndex = c.next;
        EXPECT_EQ(GetTransitionConstant(machine, &memory), c.expected) << c.source << " " << c.index;
        EXPECT_EQ(IsCurrentTransitionAnyState(&memory), c.source == -1);
    }

    StateMachineMemory memory;
    memory.m_CurrentStateIndex = 1;
    memory.m_NextStateIndex = 0;
    EXPECT_EQ(GetTransitionSourceStateIndex(kTransitionSourceAnyState, &memory), -1);
    EXPECT_EQ(GetTransitionSourceStateIndex(kTransitionSourceCurrentState, &memory), 1);
    EXPECT_EQ(GetTransitionSourceStateIndex(kTransitionSourceNextState, &memory), 0);
    EXPECT_EQ(GetTransitionCount(kTransitionSourceAnyState, machine, &memory), 1u);
    EXPECT_EQ(GetTransitionArray(kTransitionSourceAnyState, machine, &memory)[0].Get(), t[3]);
    EXPECT_EQ(GetTransitionCount(kTransitionSourceCurrentState, machine, &memory), 1u);
    EXPECT_EQ(GetTransitionArray(kTransitionSourceCurrentState, machine, &memory)[0].Get(), t[2]);
    EXPECT_EQ(GetTransitionCount(kTransitionSourceNextState, machine, &memory), 2u);
    memory.m_NextStateIndex = 9;
    EXPECT_EQ(GetTransitionCount(kTransitionSourceNextState, machine, &memory), 0u);
    EXPECT_EQ(GetTransitionArray(kTransitionSourceNextState, machine, &memory), nullptr);

    // Motion set 0 has no motion, set 1 the one-clip tree, set 2 does not exist.
    EXPECT_EQ(GetBlendTreeConstant(*states[0], 0), nullptr);
    const animation::BlendTreeConstant* tree = GetBlendTreeConstant(*states[0], 1);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_NodeCount, 1u);
    EXPECT_EQ(GetBlendTreeConstant(*states[0], 2), nullptr);
}
