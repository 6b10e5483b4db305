#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/ValueArray.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvora;
using namespace kelvora::animation;

namespace
{
const uint32_t kParamX = 101;
const uint32_t kParamY = 102;
const uint32_t kParamA = 103;
const uint32_t kParamB = 104;
const uint32_t kMissingParam = 999;
const float kWeightTolerance = 1e-5f;
} // namespace

// Trees are built with the builders, evaluated against float parameters x, y, a and b, and freed
// again: the fixture checks no record is left behind.
class BlendTreeTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        const uint32_t types[] = { kFloatType, kFloatType, kFloatType, kFloatType };
        m_Constant = CreateValueArrayConstant(types, 4, m_Allocator);
        const uint32_t ids[] = { kParamX, kParamY, kParamA, kParamB };
        for (uint32_t i = 0; i < 4; ++i)
            m_Constant->m_ValueArray[i].m_ID = ids[i];
        m_Values = CreateValueArray(m_Constant, m_Allocator);
        m_Input.m_ValuesConstant = m_Constant;
        m_Input.m_Values = m_Values;
    }
    void TearDown() override
    {
        ClearTree();
        DestroyValueArray(m_Values, m_Allocator);
        DestroyValueArrayConstant(m_Constant, m_Allocator);
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
        HumanoidRecordTest::TearDown();
    }

    void SetParam(uint32_t id, float value)
    {
        const int entry = FindValueIndex(m_Constant, id);
        m_Values->m_FloatValues[m_Constant->m_ValueArray[uint32_t(entry)].m_Index] = value;
    }

    void ClearTree()
    {
        DestroyBlendTreeOutput(m_Output, m_Allocator);
        DestroyBlendTreeWorkspace(m_Workspace, m_Allocator);
        DestroyBlendTreeConstant(m_Tree, m_Allocator);
        m_Output = nullptr;
        m_Workspace = nullptr;
        m_Tree = nullptr;
    }

    // Takes the nodes (root first) as the tree under test.
    void Build(std::vector<BlendTreeNodeConstant*> nodes)
    {
        for (BlendTreeNodeConstant* node : nodes)
            ASSERT_NE(nullptr, node);
        m_Tree = CreateBlendTreeConstant(nodes.data(), uint32_t(nodes.size()), m_Allocator);
        m_Workspace = CreateBlendTreeWorkspace(uint32_t(nodes.size()), m_Allocator);
        m_Output = CreateBlendTreeOutput(uint32_t(nodes.size()), m_Allocator);
    }

    // A root of the given kind over leaves for clips 0 .. n-1.
    void BuildRootOverLeaves(uint32_t n, BlendTreeNodeConstant* (*makeRoot)(BlendTreeTest&, uint32_t, const uint32_t*))
    {
        std::vector<uint32_t> children;
        for (uint32_t i = 0; i < n; ++i)
            children.push_back(i + 1);
        std::vector<BlendTreeNodeConstant*> nodes { makeRoot(*this, n, children.data()) };
        for (uint32_t i = 0; i < n; ++i)
            nodes.push_back(CreateBlendTreeNodeConstant(i, 1.0f, false, 0.0f, m_Allocator));
        Build(nodes);
    }

    void Evaluate(const AnimationSet* set = nullptr)
    {
        EvaluateBlendTree(*m_Tree, m_Input, *m_Output, *m_Workspace, set);
    }

    // Clip weights by clip id (0 for clips without an entry).
    std::vector<float> ClipWeights(uint32_t clipCount) const
    {
        std::vector<float> weights(clipCount, 0.0f);
        for (uint32_t e = 0; e < m_Output->m_MaxEntries && m_Output->m_Entries[e].m_ClipID != kBlendTreeNoID; ++e)
            weights[m_Output->m_Entries[e].m_ClipID] += m_Output->m_Entries[e].m_Weight;
        return weights;
    }

    AnimationClip* MakeClipOfLength(float length)
    {
        AnimationClip* clip = MakeSerialTestObject<AnimationClip>();
        m_Clips.push_back(clip);
        ClipMuscleConstant* constant = clip->GetClipAllocator().Construct<ClipMuscleConstant>(16);
        constant->m_StartTime = 0.5f;
        constant->m_StopTime = 0.5f + length;
        clip->SetRuntimeAsset(constant, uint32_t(sizeof(ClipMuscleConstant)));
        return clip;
    }

public:
    memory::KelvoraAllocator& Allocator() { return m_Allocator; }

protected:
    ValueArrayConstant* m_Constant = nullptr;
    ValueArray* m_Values = nullptr;
    BlendTreeInput m_Input;
    BlendTreeConstant* m_Tree = nullptr;
    BlendTreeWorkspace* m_Workspace = nullptr;
    BlendTreeOutput* m_Output = nullptr;
    std::vector<AnimationClip*> m_Clips;
};

namespace
{
void ExpectWeights(const std::vector<float>& expected, const std::vector<float>& actual, const char* what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], kWeightTolerance) << what << ", clip " << i;
}

BlendTreeNodeConstant* MakeDirectRootOf(BlendTreeTest& test, uint32_t n, const uint32_t* children, bool normalized);
BlendTreeNodeConstant* MakeDirectRoot(BlendTreeTest& test, uint32_t n, const uint32_t* children)
{
    return MakeDirectRootOf(test, n, children, false);
}
BlendTreeNodeConstant* MakeNormalisedDirectRoot(BlendTreeTest& test, uint32_t n, const uint32_t* children)
{
    return MakeDirectRootOf(test, n, children, true);
}
BlendTreeNodeConstant* MakeDirectRootOf(BlendTreeTest& test, uint32_t n, const uint32_t* children, bool normalized)
{
    const uint32_t ids[] = { kParamA, kParamB };
    return CreateBlendTreeNodeConstant(n, children, ids, normalized, test.Allocator());
}

const Vector2f kCross[] = { Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1), Vector2f(-1, 0), Vector2f(0, 0) };
} // namespace

TEST_F(BlendTreeTest, OneDimensionalWeightsFollowTheThresholdsAndClampOutside)
{
    BuildRootOverLeaves(2,
        [](BlendTreeTest& test, uint32_t n, const uint32_t* children)
        {
            const float thresholds[] = { 0.0f, 1.0f };
            return CreateBlendTreeNodeConstant(kParamX, n, children, thresholds, test.Allocator());
        });
    const struct
    {
        float x;
        std::vector<float> weights;
    } rows[] = { { 0.25f, { 0.75f, 0.25f } }, { -3.0f, { 1.0f, 0.0f } }, { 7.0f, { 0.0f, 1.0f } },
        { 1.0f, { 0.0f, 1.0f } } };
    for (const auto& row : rows)
    {
        SetParam(kParamX, row.x);
        Evaluate();
        ExpectWeights(row.weights, ClipWeights(2), "1D");
    }
}

TEST_F(BlendTreeTest, OneDimensionalInnerChildRisesAndFallsBetweenItsNeighbours)
{
    const float thresholds[] = { -1.0f, 0.0f, 2.0f };
    const struct
    {
        float x;
        float first, middle, last;
    } rows[] = { { -0.5f, 0.5f, 0.5f, 0.0f }, { 0.0f, 0.0f, 1.0f, 0.0f }, { 1.5f, 0.0f, 0.25f, 0.75f } };
    for (const auto& row : rows)
    {
        EXPECT_NEAR(row.first, WeightForIndex(thresholds, 3, 0, row.x), kWeightTolerance) << row.x;
        EXPECT_NEAR(row.middle, WeightForIndex(thresholds, 3, 1, row.x), kWeightTolerance) << row.x;
        EXPECT_NEAR(row.last, WeightForIndex(thresholds, 3, 2, row.x), kWeightTolerance) << row.x;
    }
}

TEST_F(BlendTreeTest, SimpleDirectionalBlendsTheTwoNearestDirectionsAndTheCentre)
{
    const uint32_t children[] = { 1, 2, 3, 4, 5 };
    BlendTreeNodeConstant* withCentre
        = CreateBlendTreeNodeConstant(kParamX, kParamY, kBlendSimpleDirectional2d, 5, children, kCross, Allocator());
    BlendTreeNodeConstant* withoutCentre
        = CreateBlendTreeNodeConstant(kParamX, kParamY, kBlendSimpleDirectional2d, 4, children, kCross, Allocator());
    const float q = 0.75f / 4.0f;
    const struct
    {
        BlendTreeNodeConstant* node;
        Vector2f p;
        std::vector<float> weights; // up, right, down, left[, centre]
    } rows[] = {
        { withCentre, Vector2f(0.5f, 0.5f), { 0.5f, 0.5f, 0.0f, 0.0f, 0.0f } },
        { withCentre, Vector2f(0.25f, 0.0f), { 0.0f, 0.25f, 0.0f, 0.0f, 0.75f } },
        { withCentre, Vector2f(0.0f, 0.0f), { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f } },
        { withCentre, Vector2f(3.0f, 0.0f), { 0.0f, 1.0f, 0.0f, 0.0f, 0.0f } },
        { withoutCentre, Vector2f(0.25f, 0.0f), { q, 0.25f + q, q, q } },
        { withoutCentre, Vector2f(0.0f, 0.0f), { 0.25f, 0.25f, 0.25f, 0.25f } },
    };
    for (const auto& row : rows)
    {
        std::vector<float> weights(row.weights.size(), -1.0f);
        GetWeightsSimpleDirectional(
            *row.node->m_Blend2dData, weights.data(), nullptr, nullptr, row.p.x, row.p.y, false);
        ExpectWeights(row.weights, weights, "simple directional");
    }

    const Vector2f twoCentres[] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 0) };
    BlendTreeNodeConstant* broken = CreateBlendTreeNodeConstant(
        kParamX, kParamY, kBlendSimpleDirectional2d, 3, children, twoCentres, Allocator());
    std::vector<float> weights(3, -1.0f);
    GetWeightsSimpleDirectional(*broken->m_Blend2dData, weights.data(), nullptr, nullptr, 0.5f, 0.0f, false);
    ExpectWeights({ 0.0f, 0.0f, 0.0f }, weights, "two children at the origin");
    for (BlendTreeNodeConstant* node : { withCentre, withoutCentre, broken })
        DestroyBlendTreeNodeConstant(node, Allocator());
}

TEST_F(BlendTreeTest, FreeformNodesGiveAChildItsWholeWeightAtItsPosition)
{
    const Vector2f corners[] = { Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1) };
    const uint32_t children[] = { 1, 2, 3, 4, 5 };
    const struct
    {
        uint32_t type;
        const Vector2f* positions;
        uint32_t count;
    } rows[] = { { kBlendFreeformDirectional2d, kCross, 5 }, { kBlendFreeformCartesian2d, corners, 4 },
        { kBlendFreeformCartesian2d, kCross, 5 } };
    for (const auto& row : rows)
    {
        BlendTreeNodeConstant* node
            = CreateBlendTreeNodeConstant(kParamX, kParamY, row.type, row.count, children, row.positions, Allocator());
        ASSERT_NE(nullptr, node);
        const Blend2dDataConstant& data = *node->m_Blend2dData;
        ASSERT_EQ(row.count, data.m_ChildNeighborListCount);
        std::vector<float> weights(row.count);
        std::vector<int32_t> neighbours(row.count);
        std::vector<Vector2f> vectors(row.count);
        for (uint32_t c = 0; c < row.count; ++c)
        {
            EXPECT_LT(0u, data.m_ChildNeighborListArray[c].m_Count) << "type " << row.type << " child " << c;
            const Vector2f p = row.positions[c];
            if (row.type == kBlendFreeformDirectional2d)
                GetWeightsFreeformDirectional(data, weights.data(), neighbours.data(), vectors.data(), p.x, p.y, false);
            else
                GetWeightsFreeformCartesian(data, weights.data(), neighbours.data(), vectors.data(), p.x, p.y, false);
            float sum = 0.0f;
            for (float w : weights)
                sum += w;
            EXPECT_NEAR(1.0f, sum, kWeightTolerance) << "type " << row.type;
            EXPECT_NEAR(1.0f, weights[c], kWeightTolerance) << "type " << row.type << " child " << c;
        }
        DestroyBlendTreeNodeConstant(node, Allocator());
    }
}

TEST_F(BlendTreeTest, DirectWeightsAreNormalisedOnlyWhenTheirSumPassesOne)
{
    const struct
    {
        bool normalized;
        float a, b;
        std::vector<float> weights;
        float duration; // of two 1 s leaves
    } rows[] = {
        { true, 0.6f, 0.8f, { 0.6f / 1.4f, 0.8f / 1.4f }, 1.0f },
        { false, 0.6f, 0.8f, { 0.6f, 0.8f }, 1.4f },
        { true, -0.5f, 0.8f, { 0.0f, 0.8f }, 1.0f },
        { false, 0.25f, 0.25f, { 0.25f, 0.25f }, 1.0f },
        { false, 0.0f, 0.0f, { 0.0f, 0.0f }, 1.0f },
    };
    AnimationClip* clip = MakeClipOfLength(1.0f);
    AnimationSetClip entries[2];
    entries[0].m_Clip = clip;
    entries[1].m_Clip = clip;
    AnimationSet set;
    set.m_ClipCount = 2;
    set.m_ClipEntries = entries;
    for (const auto& row : rows)
    {
        BuildRootOverLeaves(2, row.normalized ? MakeNormalisedDirectRoot : MakeDirectRoot);
        SetParam(kParamA, row.a);
        SetParam(kParamB, row.b);
        Evaluate(&set);
        ExpectWeights(row.weights, ClipWeights(2), "direct");
        EXPECT_NEAR(row.duration, m_Output->m_TreeDuration, kWeightTolerance) << row.a << " " << row.b;
        ClearTree();
    }
}

TEST_F(BlendTreeTest, DurationWeighsEachLeafsLengthByItsFactor)
{
    AnimationClip* twoSeconds = MakeClipOfLength(2.0f);
    AnimationClip* oneSecond = MakeClipOfLength(1.0f);
    AnimationSetClip entries[2];
    entries[0].m_Clip = twoSeconds;
    entries[1].m_Clip = oneSecond;
    AnimationSet set;
    set.m_ClipCount = 2;
    set.m_ClipEntries = entries;
    const uint32_t children[] = { 1, 2 };
    const float thresholds[] = { 0.0f, 1.0f };
    const struct
    {
        float x;
        float secondFactor;
        float duration;
        float secondTimeScale;
    } rows[] = { { 0.5f, 1.0f, 1.5f, 1.0f }, { 0.5f, 2.0f, 2.0f, 0.5f }, { 1.0f, 2.0f, 2.0f, 0.5f },
        { 0.0f, 0.0f, 2.0f, 1.0f } };
    for (const auto& row : rows)
    {
        Build({ CreateBlendTreeNodeConstant(kParamX, 2, children, thresholds, m_Allocator),
            CreateBlendTreeNodeConstant(0, 1.0f, false, 0.0f, m_Allocator),
            CreateBlendTreeNodeConstant(1, row.secondFactor, true, 0.25f, m_Allocator) });
        SetParam(kParamX, row.x);
        Evaluate(&set);
        EXPECT_NEAR(row.duration, m_Output->m_TreeDuration, kWeightTolerance) << row.x << " " << row.secondFactor;
        for (uint32_t e = 0; e < m_Output->m_MaxEntries && m_Output->m_Entries[e].m_ClipID != kBlendTreeNoID; ++e)
        {
            const BlendTreeOutputEntry& entry = m_Output->m_Entries[e];
            EXPECT_EQ(entry.m_ClipID, entry.m_InputIndex) << "leaves keep their mixer inputs";
            if (entry.m_ClipID == 1)
            {
                EXPECT_FLOAT_EQ(row.secondTimeScale, entry.m_TimeScale);
                EXPECT_TRUE(entry.m_Mirror);
                EXPECT_FLOAT_EQ(0.25f, entry.m_CycleOffset);
            }
        }
        ClearTree();
    }
}

TEST_F(BlendTreeTest, UnweightedLeavesKeepTheirInputsAndMissingParametersWeighNothing)
{
    // root (1D by x) over [leaf 0, inner 1D by a missing parameter over leaves 1 and 2, leaf 3]
    const uint32_t rootChildren[] = { 1, 2, 3 };
    const float rootThresholds[] = { 0.0f, 1.0f, 2.0f };
    const uint32_t innerChildren[] = { 4, 5 };
    const float innerThresholds[] = { 0.0f, 1.0f };
    Build({ CreateBlendTreeNodeConstant(kParamX, 3, rootChildren, rootThresholds, m_Allocator),
        CreateBlendTreeNodeConstant(0, 1.0f, false, 0.0f, m_Allocator),
        CreateBlendTreeNodeConstant(kMissingParam, 2, innerChildren, innerThresholds, m_Allocator),
        CreateBlendTreeNodeConstant(3, 1.0f, false, 0.0f, m_Allocator),
        CreateBlendTreeNodeConstant(1, 1.0f, false, 0.0f, m_Allocator),
        CreateBlendTreeNodeConstant(2, 1.0f, false, 0.0f, m_Allocator) });
    SetParam(kParamX, 1.75f);
    Evaluate();
    ASSERT_EQ(3u, m_Output->m_Entries[0].m_ClipID) << "only leaf 3 is weighted: the inner node's parameter is missing";
    EXPECT_NEAR(0.75f, m_Output->m_Entries[0].m_Weight, kWeightTolerance);
    EXPECT_EQ(1u, m_Output->m_Entries[0].m_InputIndex) << "leaf 3 is the second leaf in node order";
    EXPECT_EQ(kBlendTreeNoID, m_Output->m_Entries[1].m_ClipID);
    EXPECT_NEAR(0.0f, m_Output->m_TreeDuration, kWeightTolerance) << "no clips: every length is 0";

    EXPECT_EQ(3u, GetMaxBlendCount(*m_Tree)) << "neighbouring children of a 1D node blend together";
    dynamic_array<int> ids(kMemTempAlloc);
    GetAllBlendValue(m_Tree, ids);
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ(int(kParamX), ids[0]);
    EXPECT_EQ(int(kMissingParam), ids[1]);
}

TEST_F(BlendTreeTest, MaxBlendCountAddsChildrenOfTwoDimensionalAndDirectNodes)
{
    const uint32_t children[] = { 1, 2, 3 };
    const uint32_t ids[] = { kParamA, kParamB, kParamA };
    Build({ CreateBlendTreeNodeConstant(3, children, ids, false, m_Allocator),
        CreateBlendTreeNodeConstant(0, 1.0f, false, 0.0f, m_Allocator),
        CreateBlendTreeNodeConstant(1, 1.0f, false, 0.0f, m_Allocator),
        CreateBlendTreeNodeConstant(2, 1.0f, false, 0.0f, m_Allocator) });
    EXPECT_EQ(3u, GetMaxBlendCount(*m_Tree));
    dynamic_array<int> found(kMemTempAlloc);
    GetAllBlendValue(m_Tree, found);
    ASSERT_EQ(2u, found.size()) << "each parameter once";
    EXPECT_EQ(int(kParamA), found[0]);
    EXPECT_EQ(int(kParamB), found[1]);
}
