#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/ControllerTransfer.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

using namespace kelvora;
using namespace kelvora::animation;
using namespace kelvora::statemachine;

// Constants come from an arena released at the end; the run-time records from an allocator whose
// byte total the fixture checks, so every Destroy must free what its Create made.
class ControllerMemoryTest : public HumanoidRecordTest
{
protected:
    void TearDown() override
    {
        m_Constants.Reset();
        HumanoidRecordTest::TearDown();
    }

    // Two layers sharing one machine of two states; the first state has a 1D tree of three nodes
    // in motion set 0, the second no motion. The values: a float, a bool, a trigger and an int.
    ControllerConstant* BuildSharedMachine(bool withTrees)
    {
        memory::Allocator& a = m_Constants;
        const uint32_t types[] = { kFloatType, kBoolType, kTriggerType, kInt32Type };
        ValueArrayConstant* values = CreateValueArrayConstant(types, 4, a);
        ValueArray* defaults = CreateValueArray(values, a);
        defaults->m_FloatValues[0] = 2.5f;
        defaults->m_IntValues[0] = 7;
        const uint32_t children[] = { 1, 2 };
        const float thresholds[] = { 0.0f, 1.0f };
        BlendTreeNodeConstant* nodes[] = { CreateBlendTreeNodeConstant(1, 2, children, thresholds, a),
            CreateBlendTreeNodeConstant(0, 1.0f, false, 0.0f, a),
            CreateBlendTreeNodeConstant(1, 1.0f, false, 0.0f, a) };
        BlendTreeConstant* trees[] = { withTrees ? CreateBlendTreeConstant(nodes, 3, a) : nullptr, nullptr };
        BlendTreeConstant* none[] = { nullptr, nullptr };
        StateConstant* states[] = { CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, trees, 2, 1,
                                        2, 3, 4, true, a),
            CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, none, 2, 5, 6, 7, 8, true, a) };
        StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 1, nullptr, 0, nullptr, 0, 2, a);
        LayerConstant* layers[] = { CreateLayerConstant(0, 0, a), CreateLayerConstant(0, 1, a) };
        layers[0]->m_DefaultWeight = 0.25f;
        layers[1]->m_DefaultWeight = 0.75f;
        return CreateControllerConstant(2, layers, 1, &machine, values, defaults, 0, a);
    }

    memory::ChainedAllocator m_Constants { 4096 };
};

TEST_F(ControllerMemoryTest, LayersSharingAMachineShareItsMemory)
{
    ControllerConstant* constant = BuildSharedMachine(true);
    ControllerMemory* memory = CreateControllerMemory(constant, m_Allocator);
    ASSERT_NE(nullptr, memory);
    ASSERT_EQ(1u, memory->m_StateMachineCount);
    ASSERT_EQ(2u, memory->m_LayerCount);
    EXPECT_FLOAT_EQ(0.25f, memory->m_LayerWeights[0]);
    EXPECT_FLOAT_EQ(0.75f, memory->m_LayerWeights[1]);
    const StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    EXPECT_EQ(1u, machine.m_CurrentStateIndex) << "a new memory starts in the default state";
    EXPECT_EQ(2u, machine.m_MotionSetCount);
    EXPECT_EQ(-1, machine.m_TransitionIndex);
    EXPECT_EQ(1u, machine.m_TransitionType);
    EXPECT_FLOAT_EQ(2.5f, memory->m_Values->m_FloatValues[0]) << "values start as the defaults";
    EXPECT_EQ(7, memory->m_Values->m_IntValues[0]);
    EXPECT_EQ(int32_t(kControllerNotEvaluated), memory->m_FirstEval);

    ControllerInput* input = CreateControllerInput(constant, m_Allocator);
    ASSERT_EQ(2u, input->m_LayerCount);
    EXPECT_FLOAT_EQ(1.0f, input->m_AnimatorSpeed);
    EXPECT_EQ(0u, input->m_GotoStates[1].m_StateID);
    DestroyControllerInput(input, m_Allocator);
    DestroyControllerMemory(memory, m_Allocator);
}

TEST_F(ControllerMemoryTest, WorkspacesAreSizedByTheLargestTreeAndTheBoolValues)
{
    const struct
    {
        bool withTrees;
        uint32_t entries;
    } rows[] = { { true, 3 }, { false, 0 } };
    for (const auto& row : rows)
    {
        ControllerConstant* constant = BuildSharedMachine(row.withTrees);
        ControllerWorkspace* workspace = CreateControllerWorkspace(constant, m_Allocator);
        ASSERT_NE(nullptr, workspace);
        ASSERT_EQ(1u, workspace->m_StateMachineCount);
        EXPECT_EQ(2u, workspace->m_TriggerResetCount) << "one flag for the bool and one for the trigger";
        EXPECT_EQ(2u, workspace->m_MotionSetCount);
        const StateWorkspace& state = *workspace->m_StateMachineWorkspaces[0]->m_StateWorkspace;
        ASSERT_EQ(2u, state.m_MotionSetCount);
        for (uint32_t set = 0; set < 2; ++set)
        {
            EXPECT_EQ(row.entries, state.m_BlendTreeOutputs[set]->m_MaxEntries);
            EXPECT_EQ(row.entries, state.m_BlendTreeWorkspaces[set]->m_NodeCount);
        }
        const StateMachineOutput& output = *workspace->m_StateMachineOutputs[0];
        EXPECT_EQ(kNoStateMachineMessage, output.m_CurrentMessage);
        EXPECT_EQ(kNoStateMachineMessage, output.m_NextMessage);
        DestroyControllerWorkspace(workspace, m_Allocator);
    }
}

TEST_F(ControllerMemoryTest, AMemoryComesBackFromItsStreamInEitherByteOrder)
{
    ControllerConstant* constant = BuildSharedMachine(true);
    ControllerMemory* memory = CreateControllerMemory(constant, m_Allocator);
    StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    machine.m_CurrentStateIndex = 0;
    machine.m_NextStateIndex = 1;
    machine.m_InTransition = true;
    machine.m_TransitionTime = 0.4f;
    machine.m_MotionSetAutoWeightArray[1] = 0.5f;
    memory->m_FirstEval = kControllerEvaluated;
    const dynamic_array<uint8_t> stored = MeshTestSupport::WriteStream<false>(*memory);

    memory::ChainedAllocator readArena(4096);
    for (bool swap : { false, true })
    {
        ControllerMemory* read = readArena.Construct<ControllerMemory>(4);
        MemoryCacheReader bytes(stored);
        const dynamic_array<uint8_t> swapped = MeshTestSupport::WriteStream<true>(*memory);
        MemoryCacheReader swappedBytes(swapped);
        if (swap)
        {
            StreamedBinaryRead<true> reader;
            reader.Init(kSwapEndianess, kMemDefault);
            reader.SetUserData(static_cast<memory::Allocator*>(&readArena));
            reader.GetCachedReader().InitRead(swappedBytes, 0, swapped.size());
            reader.Transfer(*read, "Base");
            reader.GetCachedReader().End();
        }
        else
        {
            StreamedBinaryRead<false> reader;
            reader.Init(0, kMemDefault);
            reader.SetUserData(static_cast<memory::Allocator*>(&readArena));
            reader.GetCachedReader().InitRead(bytes, 0, stored.size());
            reader.Transfer(*read, "Base");
            reader.GetCachedReader().End();
        }
        EXPECT_TRUE(MeshTestSupport::SameBytes(stored, MeshTestSupport::WriteStream<false>(*read))) << swap;
        ASSERT_EQ(1u, read->m_StateMachineCount);
        EXPECT_TRUE(read->m_StateMachineMemory[0]->m_InTransition);
        EXPECT_FLOAT_EQ(0.5f, read->m_StateMachineMemory[0]->m_MotionSetAutoWeightArray[1]);
        EXPECT_EQ(int32_t(kControllerEvaluated), read->m_FirstEval);
    }
    readArena.Reset();
    DestroyControllerMemory(memory, m_Allocator);
}
