#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/ControllerTransfer.h"
#include "Modules/Animation/Runtime/ControllerValidation.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvora;
using namespace kelvora::animation;
using namespace kelvora::statemachine;
using MeshTestSupport::SameBytes;
using MeshTestSupport::WriteStream;

namespace
{
// Reads a stream into a record placed in the arena, its records from the allocator.
template<bool kSwap, typename T>
bool ReadControllerStream(T& value, const dynamic_array<uint8_t>& bytes, memory::Allocator& allocator)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemDefault);
    reader.SetUserData(&allocator);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    const size_t end = reader.GetCachedReader().End();
    return end == bytes.size() && !reader.GetCachedReader().IsOutOfBounds();
}

// Reads the little-endian stream of stored through stored's own type tree, as older data is read.
template<typename Stored, typename T>
void ReadControllerSafe(
    Stored& stored, T& value, memory::Allocator& allocator, const AllowNameConversions* conversions = nullptr)
{
    const dynamic_array<uint8_t> bytes = WriteStream<false>(stored);
    const char* typeName = SerializeTraits<T>::GetTypeString(&value);
    TypeTree tree;
    GenerateTypeTreeForValue(stored, typeName, &tree, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.SetUserData(&allocator);
    if (conversions != nullptr)
        reader.SetNameConversionOverride(conversions);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.TransferWithTypeString(value, "Base", typeName);
    reader.GetCachedReader().End();
}

// Stand-ins of older layouts: only the fields a case needs, under the stored names and types.
template<typename T>
struct StoredPointer
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "data");
    }
    T value;
};

struct OldBlend1d
{
    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(thresholds, "m_ChildThresholdArray");
    }
    std::vector<float> thresholds;
};

struct OldNode
{
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(clipID, "m_ClipID");
        if (version == 1)
            transfer.Transfer(nodeThresholds, "m_ChildThresholdArray");
        else
            transfer.Transfer(blend1d, "m_Blend1dData");
    }
    int version = 2;
    uint32_t clipID = kBlendTreeNoID;
    std::vector<float> nodeThresholds;
    StoredPointer<OldBlend1d> blend1d;
};

struct OldTree
{
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(nodes, "m_NodeArray");
    }
    std::vector<StoredPointer<OldNode>> nodes;
};

struct OldLeafInfo
{
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ids, "m_IDArray");
        transfer.Transfer(indexOffset, "m_IndexOffset");
    }
    std::vector<uint32_t> ids;
    uint32_t indexOffset = 0;
};

struct OldState
{
    static const char* GetTypeString() { return "StateConstant"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(trees, "m_BlendTreeConstantArray");
        transfer.Transfer(id, "m_ID");
        transfer.Transfer(cycleOffset, "m_CycleOffset");
        if (version <= 2)
            transfer.Transfer(leafInfo, "m_LeafInfoArray");
    }
    int version = 2;
    std::vector<StoredPointer<OldTree>> trees;
    uint32_t id = 0;
    float cycleOffset = 0.0f;
    std::vector<OldLeafInfo> leafInfo;
};

struct OldTransition
{
    static const char* GetTypeString() { return "TransitionConstant"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(destination, "m_DestinationState");
        transfer.Transfer(duration, "m_TransitionDuration");
    }
    uint32_t destination = 0;
    float duration = 0.0f;
};

struct OldLayer
{
    static const char* GetTypeString() { return "LayerConstant"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(blendingMode, "(int&)m_LayerBlendingMode");
    }
    int32_t blendingMode = 0;
};

struct OldController
{
    static const char* GetTypeString() { return "ControllerConstant"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(humanLayers, "m_HumanLayerArray");
    }
    std::vector<StoredPointer<OldLayer>> humanLayers;
};
} // namespace

class ControllerConstantStoredFormTest : public HumanoidRecordTest
{
protected:
    void TearDown() override
    {
        m_Built.Reset();
        m_Read.Reset();
        HumanoidRecordTest::TearDown();
    }

    template<typename T>
    T& NewRead()
    {
        return *m_Read.Construct<T>(4);
    }

    // Two states over one state machine that two layers share, with every kind of record and a
    // sub-record left null (the second layer's skeleton mask).
    ControllerConstant* BuildController()
    {
        memory::Allocator& a = m_Built;
        const uint32_t types[] = { kFloatType, kInt32Type, kBoolType, kTriggerType };
        ValueArrayConstant* values = CreateValueArrayConstant(types, 4, a);
        for (uint32_t i = 0; i < 4; ++i)
            values->m_ValueArray[i].m_ID = 11 + i;
        ValueArray* defaults = CreateValueArray(values, a);
        defaults->m_FloatValues[0] = 0.5f;
        defaults->m_IntValues[0] = 3;
        defaults->m_BoolValues[0] = 1;

        ConditionConstant* greater = CreateConditionConstant(kConditionModeGreater, 11, 0.25f, a);
        ConditionConstant* trigger = CreateConditionConstant(kConditionModeIf, 14, 0.0f, a);

        const uint32_t two[] = { 1, 2 };
        const uint32_t three[] = { 1, 2, 3 };
        const float thresholds[] = { 0.0f, 1.0f };
        BlendTreeNodeConstant* walk[] = { CreateBlendTreeNodeConstant(11, 2, two, thresholds, a),
            CreateBlendTreeNodeConstant(0, 1.0f, false, 0.0f, a), CreateBlendTreeNodeConstant(1, 2.0f, true, 0.5f, a) };
        const Vector2f positions[] = { Vector2f(0, 1), Vector2f(1, 0), Vector2f(-1, 0) };
        BlendTreeNodeConstant* strafe[] = { CreateBlendTreeNodeConstant(
                                                11, 12, kBlendFreeformDirectional2d, 3, three, positions, a),
            CreateBlendTreeNodeConstant(0, 1.0f, false, 0.0f, a), CreateBlendTreeNodeConstant(1, 1.0f, false, 0.0f, a),
            CreateBlendTreeNodeConstant(2, 1.0f, false, 0.0f, a) };
        BlendTreeConstant* walkTree = CreateBlendTreeConstant(walk, 3, a);
        BlendTreeConstant* strafeTree = CreateBlendTreeConstant(strafe, 4, a);
        BlendTreeConstant* idleTree = CreateBlendTreeConstant(2u, a);

        TransitionConstant* toRun = CreateTransitionConstant(&greater, 1, 1, 0.25f, 0.1f, 0.75f, true, false,
            kInterruptionSourceSourceThenDestination, false, true, 21, 22, 23, a);
        TransitionConstant* any = CreateTransitionConstant(
            &trigger, 1, kSelectorStateEncoding, 0.0f, 0.0f, 0.9f, false, true, 0, true, false, 24, 25, 26, a);
        SelectorTransitionConstant* entry = CreateSelectorTransitionConstant(&greater, 1, 0, a);
        SelectorStateConstant* selector = CreateSelectorStateConstant(&entry, 1, 31, true, a);

        BlendTreeConstant* firstSets[] = { walkTree, nullptr };
        BlendTreeConstant* secondSets[] = { strafeTree, idleTree };
        StateConstant* states[] = { CreateStateConstant(&toRun, 1, 1.5f, 11, false, true, true, 13, 0.25f, 11,
                                        firstSets, 2, 1, 2, 3, 4, true, a),
            CreateStateConstant(
                nullptr, 0, 1.0f, 0, true, false, false, 0, 0.0f, 0, secondSets, 2, 5, 6, 7, 8, false, a) };
        StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 1, &any, 1, &selector, 1, 2, a);

        LayerConstant* layers[] = { CreateLayerConstant(0, 0, a), CreateLayerConstant(0, 1, a) };
        layers[0]->m_Binding = 41;
        layers[0]->m_DefaultWeight = 1.0f;
        layers[0]->m_BodyMask.set();
        const skeleton::SkeletonMaskElement mask[] = { { 51, 1.0f }, { 52, 0.5f } };
        layers[0]->m_SkeletonMask.Set(skeleton::CreateSkeletonMask(2, mask, a));
        layers[1]->m_LayerBlendingMode = kLayerBlendingModeAdditive;
        layers[1]->m_DefaultWeight = 0.5f;
        layers[1]->m_IKPass = false;
        layers[1]->m_SyncedLayerAffectsTiming = true;
        return CreateControllerConstant(2, layers, 1, &machine, values, defaults, 0, a);
    }

    memory::ChainedAllocator m_Built { 4096 };
    memory::ChainedAllocator m_Read { 4096 };
};

TEST_F(ControllerConstantStoredFormTest, ABuiltConstantComesBackEqualFromEveryReader)
{
    ControllerConstant* source = BuildController();
    ASSERT_NE(nullptr, source);
    const dynamic_array<uint8_t> stored = WriteStream<false>(*source);
    ASSERT_FALSE(stored.empty());

    ControllerConstant& little = NewRead<ControllerConstant>();
    ASSERT_TRUE(ReadControllerStream<false>(little, stored, m_Read));
    ControllerConstant& big = NewRead<ControllerConstant>();
    ASSERT_TRUE(ReadControllerStream<true>(big, WriteStream<true>(*source), m_Read));
    ControllerConstant& safe = NewRead<ControllerConstant>();
    ReadControllerSafe(*source, safe, m_Read);

    for (ControllerConstant* read : { &little, &big, &safe })
    {
        EXPECT_TRUE(SameBytes(stored, WriteStream<false>(*read)));
        ASSERT_EQ(2u, read->m_LayerCount);
        const LayerConstant& second = *read->m_LayerArray[1];
        ASSERT_NE(nullptr, second.m_SkeletonMask.Get()) << "a null mask is written empty and read back present";
        EXPECT_EQ(0u, second.m_SkeletonMask->m_Count);
        EXPECT_TRUE(second.m_SkeletonMask->m_Data.IsNull()) << "a count of 0 reads as a null offset";
        EXPECT_EQ(kLayerBlendingModeAdditive, second.m_LayerBlendingMode);
        EXPECT_TRUE(read->m_LayerArray[0]->m_BodyMask.test(65));

        const StateMachineConstant& machine = *read->m_StateMachineArray[0];
        ASSERT_EQ(2u, machine.m_StateConstantCount);
        const StateConstant& run = *machine.m_StateConstantArray[1];
        EXPECT_EQ(0u, run.m_TransitionConstantCount);
        EXPECT_TRUE(run.m_TransitionConstantArray.IsNull());
        const StateConstant& walk = *machine.m_StateConstantArray[0];
        ASSERT_EQ(2u, walk.m_BlendTreeCount);
        EXPECT_EQ(0, walk.m_BlendTreeConstantIndexArray[0]);
        EXPECT_EQ(-1, walk.m_BlendTreeConstantIndexArray[1]);
        EXPECT_FLOAT_EQ(0.75f, walk.m_TransitionConstantArray[0]->m_ExitTime);
        EXPECT_FALSE(walk.m_TransitionConstantArray[0]->m_OrderedInterruption);

        const BlendTreeNodeConstant& strafe = *run.m_BlendTreeConstantArray[0]->m_NodeArray[0];
        ASSERT_NE(nullptr, strafe.m_Blend2dData.Get());
        EXPECT_EQ(9u, strafe.m_Blend2dData->m_ChildPairVectorCount);
        EXPECT_EQ(3u, strafe.m_Blend2dData->m_ChildNeighborListCount);
        EXPECT_FLOAT_EQ(0.5f, read->m_DefaultValues->m_FloatValues[0]);
        EXPECT_EQ(1, read->m_DefaultValues->m_BoolValues[0]);
        EXPECT_TRUE(memory::KelvoraArena::Contains(read->m_LayerArray.Get()));
    }
}

TEST_F(ControllerConstantStoredFormTest, OlderStatesMapTheirLeafClipIdsAndDropTheirCycleOffset)
{
    const struct
    {
        int version;
        uint32_t first, second; // the leaves' clip values after reading
        float cycleOffset;
    } rows[] = { { 1, 4, 3, 0.0f }, { 2, 4, 3, 0.5f }, { 3, 17, 42, 0.5f } };
    for (const auto& row : rows)
    {
        OldState stored;
        stored.version = row.version;
        stored.cycleOffset = 0.5f;
        stored.id = 77;
        stored.trees.resize(1);
        std::vector<StoredPointer<OldNode>>& nodes = stored.trees[0].value.nodes;
        nodes.resize(3);
        nodes[1].value.clipID = 17;
        nodes[2].value.clipID = 42;
        stored.leafInfo.resize(1);
        stored.leafInfo[0].ids = { 42, 17 };
        stored.leafInfo[0].indexOffset = 3;

        std::unique_ptr<AllowNameConversions, void (*)(AllowNameConversions*)> conversions(
            CreateAllowNameConversions(), DestroyAllowNameConversions);
        ControllerConstant::RegisterNameConversions(conversions.get());
        StateConstant& state = NewRead<StateConstant>();
        ReadControllerSafe(stored, state, m_Read, conversions.get());
        ASSERT_EQ(1u, state.m_BlendTreeConstantCount) << row.version;
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
        ASSERT_EQ(3u, tree.m_NodeCount);
        EXPECT_EQ(kBlendTreeNoID, tree.m_NodeArray[0]->m_ClipID) << "inner nodes are left alone";
        EXPECT_EQ(row.first, tree.m_NodeArray[1]->m_ClipID) << row.version;
        EXPECT_EQ(row.second, tree.m_NodeArray[2]->m_ClipID) << row.version;
        EXPECT_FLOAT_EQ(row.cycleOffset, state.m_CycleOffset) << row.version;
        EXPECT_EQ(77u, state.m_PathID) << "a stored id is the path id";
        EXPECT_FLOAT_EQ(1.0f, state.m_Speed) << "fields the data lacks keep their defaults";
        EXPECT_TRUE(state.m_WriteDefaultValues);
    }
}

TEST_F(ControllerConstantStoredFormTest, FirstLayoutNodesTakeTheirThresholdsFromTheNode)
{
    const struct
    {
        int version;
        std::vector<float> nodeLevel, inData, expected;
    } rows[] = { { 1, { 0.0f, 2.0f }, {}, { 0.0f, 2.0f } }, { 2, {}, { -1.0f, 1.0f, 3.0f }, { -1.0f, 1.0f, 3.0f } } };
    for (const auto& row : rows)
    {
        OldNode stored;
        stored.version = row.version;
        stored.nodeThresholds = row.nodeLevel;
        stored.blend1d.value.thresholds = row.inData;
        BlendTreeNodeConstant& node = NewRead<BlendTreeNodeConstant>();
        ReadControllerSafe(stored, node, m_Read);
        ASSERT_NE(nullptr, node.m_Blend1dData.Get()) << row.version;
        ASSERT_EQ(row.expected.size(), node.m_Blend1dData->m_ChildCount) << row.version;
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_FLOAT_EQ(row.expected[i], node.m_Blend1dData->m_ChildThresholdArray[uint32_t(i)]);
        EXPECT_EQ(kBlendTreeNoID, node.m_BlendEventID) << "absent ids keep their none value";
        EXPECT_EQ(nullptr, node.m_Blend2dData.Get()) << "an absent sub-record stays null";
    }
}

TEST_F(ControllerConstantStoredFormTest, AbsentFieldsKeepTheirDefaults)
{
    OldTransition transition;
    transition.destination = 3;
    transition.duration = 0.2f;
    TransitionConstant& readTransition = NewRead<TransitionConstant>();
    ReadControllerSafe(transition, readTransition, m_Read);
    EXPECT_EQ(3u, readTransition.m_DestinationState);
    EXPECT_FLOAT_EQ(0.2f, readTransition.m_TransitionDuration);
    EXPECT_TRUE(readTransition.m_OrderedInterruption);
    EXPECT_FLOAT_EQ(0.9f, readTransition.m_ExitTime);

    OldController controller;
    controller.humanLayers.resize(2);
    controller.humanLayers[1].value.blendingMode = kLayerBlendingModeAdditive;
    std::unique_ptr<AllowNameConversions, void (*)(AllowNameConversions*)> conversions(
        CreateAllowNameConversions(), DestroyAllowNameConversions);
    ControllerConstant::RegisterNameConversions(conversions.get());
    ControllerConstant& readController = NewRead<ControllerConstant>();
    ReadControllerSafe(controller, readController, m_Read, conversions.get());
    ASSERT_EQ(2u, readController.m_LayerCount) << "human layers are the layers";
    const LayerConstant& layer = *readController.m_LayerArray[1];
    EXPECT_EQ(kLayerBlendingModeAdditive, layer.m_LayerBlendingMode);
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_EQ(0u, layer.m_StateMachineIndex);
    EXPECT_EQ(0u, layer.m_StateMachineMotionSetIndex);
    EXPECT_EQ(0u, layer.m_Binding);
    EXPECT_FLOAT_EQ(0.0f, layer.m_DefaultWeight);
    EXPECT_EQ(nullptr, readController.m_Values.Get());
}

TEST(ControllerDestinationTest, DestinationsNameStatesSelectorsOrNothing)
{
    const struct
    {
        uint32_t destination;
        bool state, selector;
        uint32_t selectorIndex;
    } rows[] = { { 0, true, false, 0 }, { 29999, true, false, 0 }, { 30000, false, true, 0 }, { 30002, false, true, 2 },
        { kNoDestination, false, false, 0 } };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.state, IsStateDestination(row.destination)) << row.destination;
        EXPECT_EQ(row.selector, IsSelectorDestination(row.destination)) << row.destination;
        if (row.selector)
        {
            EXPECT_EQ(row.selectorIndex, SelectorIndexOfDestination(row.destination));
        }
    }
}

TEST_F(ControllerConstantStoredFormTest, ConditionsKeepOnlyTheFieldsTheirModeReads)
{
    const struct
    {
        uint32_t mode;
        uint32_t id;
        float threshold;
    } rows[] = { { kConditionModeIf, 9, 0.0f }, { kConditionModeGreater, 9, 2.5f }, { kConditionModeExitTime, 0, 0.0f },
        { kConditionModeNotEqual, 9, 2.5f } };
    for (const auto& row : rows)
    {
        ConditionConstant* condition = CreateConditionConstant(row.mode, 9, 2.5f, m_Built);
        EXPECT_EQ(row.id, condition->m_EventID) << row.mode;
        EXPECT_FLOAT_EQ(row.threshold, condition->m_EventThreshold) << row.mode;
        EXPECT_FLOAT_EQ(0.0f, condition->m_ExitTime);
    }
}

TEST_F(ControllerConstantStoredFormTest, AConstantWithAnIndexOutsideItsArrayIsRefused)
{
    typedef void (*Damage)(ControllerConstant&);
    const struct
    {
        const char* what;
        Damage damage;
        uint32_t clipCount;
        bool valid;
    } rows[] = {
        { "as built", [](ControllerConstant&) {}, 3, true },
        { "a leaf past the clip list", [](ControllerConstant&) {}, 2, false },
        { "layer machine", [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineIndex = 1; }, 3, false },
        { "layer motion set", [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; }, 3,
            false },
        { "default state", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 2; }, 3, false },
        { "state destination",
            [](ControllerConstant& c) {
                c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 2;
            },
            3, false },
        { "selector destination",
            [](ControllerConstant& c) {
                c.m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState
                    = kSelectorStateEncoding + 1;
            },
            3, false },
        { "no destination",
            [](ControllerConstant& c)
            { c.m_StateMachineArray[0]->m_AnyStateTransitionConstantArray[0]->m_DestinationState = kNoDestination; },
            3, true },
        { "selector transition",
            [](ControllerConstant& c) {
                c.m_StateMachineArray[0]->m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination
                    = 7;
            },
            3, false },
        { "child before its parent",
            [](ControllerConstant& c)
            {
                c.m_StateMachineArray[0]
                    ->m_StateConstantArray[0]
                    ->m_BlendTreeConstantArray[0]
                    ->m_NodeArray[0]
                    ->m_ChildIndices[1]
                    = 0;
            },
            3, false },
        { "child past the tree",
            [](ControllerConstant& c)
            {
                c.m_StateMachineArray[0]
                    ->m_StateConstantArray[0]
                    ->m_BlendTreeConstantArray[0]
                    ->m_NodeArray[0]
                    ->m_ChildIndices[1]
                    = 3;
            },
            3, false },
        { "motion set tree",
            [](ControllerConstant& c)
            { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantIndexArray[1] = 1; },
            3, false },
        { "value slot", [](ControllerConstant& c) { c.m_Values->m_ValueArray[0].m_Index = 1; }, 3, false },
        { "missing state",
            [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1].Set(nullptr); }, 3, false },
    };
    for (const auto& row : rows)
    {
        ControllerConstant* constant = BuildController();
        row.damage(*constant);
        EXPECT_EQ(row.valid, IsControllerConstantValid(*constant, row.clipCount)) << row.what;
    }
}
