#include "Modules/Animation/Legacy/AnimationBlendWeights.h"

#include "Tests/Modules/Animation/Legacy/LegacyAnimationTestSupport.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace
{
struct WeightedState
{
    int layer;
    float weight;
    bool takesPart;
};

// The weights of the mask form for states in sampling order.
std::vector<float> MaskWeights(const std::vector<WeightedState>& rows)
{
    std::vector<std::unique_ptr<AnimationState>> owned;
    std::vector<AnimationState*> states;
    uint32_t mask = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        owned.emplace_back(new AnimationState());
        owned.back()->Init(VeltoStr("s"), nullptr, 0.0, kWrapLoop, false);
        owned.back()->SetLayerNoDirty(rows[i].layer);
        owned.back()->SetWeight(rows[i].weight);
        states.push_back(owned.back().get());
        if (rows[i].takesPart)
            mask |= 1u << i;
    }
    std::vector<float> weights(rows.size(), -1.0f);
    CalculateWeights<true>(states.data(), static_cast<int>(states.size()), 0, weights.data(), mask);
    return weights;
}

class AnimationBlendingTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        m_Root = MakeNode("root");
        m_Child = MakeNode("child", m_Root.transform);
        m_Animation = &AttachAnimation(m_Root);
    }
    // A clip holding the child at x = value (and y = y), one key at 0 and one at 1.
    AnimationClip& HoldClip(const char* name, float x, float y = 0.0f)
    {
        AnimationClip& clip = MakeClip(name, kWrapClampForever);
        AnimationCurveVec3 curve;
        curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(x, y, 0.0f)));
        curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(x, y, 0.0f)));
        clip.AddPositionCurve(curve, VeltoStr("child"));
        clip.ClearCachedRange();
        return clip;
    }
    AnimationState& Use(AnimationClip& clip, int layer, float weight)
    {
        m_Animation->AddClip(clip);
        AnimationState& state = *m_Animation->GetState(VeltoStr(clip.GetName()));
        state.SetEnabled(true);
        state.SetLayer(layer);
        state.SetWeight(weight);
        return state;
    }
    Vector3f ChildPosition() const { return m_Child.transform->GetLocalPosition(); }

    TestSceneNode m_Root {};
    TestSceneNode m_Child {};
    Animation* m_Animation = nullptr;
};
} // namespace

TEST(AnimationWeightsTest, LayersTakeWeightFromTheTopAndTheResultIsNormalised)
{
    struct Row
    {
        std::vector<WeightedState> states;
        std::vector<float> expected;
    };
    const Row rows[] = {
        { { { 1, 0.6f, true }, { 0, 1.0f, true } }, { 0.6f, 0.4f } },
        { { { 0, 0.5f, true }, { 0, 0.25f, true } }, { 2.0f / 3.0f, 1.0f / 3.0f } },
        { { { 1, 1.5f, true }, { 0, 1.0f, true } }, { 1.0f, 0.0f } },
        { { { 2, 0.5f, true }, { 1, 0.5f, true }, { 0, 1.0f, true } }, { 0.5f, 0.25f, 0.25f } },
        // The lower layer's first state does not take part: the next one joins the group above.
        { { { 1, 0.6f, true }, { 0, 1.0f, false }, { 0, 1.0f, true } }, { 0.6f / 1.6f, 0.0f, 1.0f / 1.6f } },
        { { { 0, 0.0002f, true } }, { 1.0f } },
        { { { 0, 0.00001f, true }, { 0, 0.00001f, true } }, { 0.0f, 0.0f } },
    };
    for (const Row& row : rows)
    {
        const std::vector<float> weights = MaskWeights(row.states);
        ASSERT_EQ(row.expected.size(), weights.size());
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(row.expected[i], weights[i], 1e-5f) << "state " << i << " of " << weights.size();
    }
}

TEST_F(AnimationBlendingTest, AHigherLayerAtSixTenthsLeavesFourTenthsBelow)
{
    AnimationState& top = Use(HoldClip("top", 10.0f, 5.0f), 1, 0.6f);
    Use(HoldClip("base", 0.0f, 5.0f), 0, 1.0f);
    m_Animation->Sample();
    EXPECT_NEAR(6.0f, ChildPosition().x, 1e-4f);
    EXPECT_NEAR(5.0f, ChildPosition().y, 1e-4f);
    EXPECT_EQ(2, m_Animation->GetActiveStateCount());
    EXPECT_EQ(&top, m_Animation->GetStates()[0]) << "sorted: the higher layer first";
}

TEST_F(AnimationBlendingTest, AnAdditivePositionAddsItsChangeFromTheFirstKeyClampedToWeightOne)
{
    struct Row
    {
        float weight;
        float expectedY;
    };
    for (const Row& row : { Row { 0.5f, 1.0f }, Row { 2.0f, 2.0f } })
    {
        AnimationClip& clip = MakeClip("add", kWrapClampForever);
        AnimationCurveVec3 curve;
        curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 1.0f, 0.0f)));
        curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 3.0f, 0.0f)));
        clip.AddPositionCurve(curve, VeltoStr("child"));
        clip.ClearCachedRange();
        m_Child.transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        AnimationState& state = Use(clip, 0, row.weight);
        state.SetBlendMode(AnimationState::kAdditive);
        state.SetTime(1.0);
        m_Animation->Sample();
        EXPECT_NEAR(row.expectedY, ChildPosition().y, 1e-5f) << "weight " << row.weight;
        m_Animation->RemoveClip(clip);
    }
}

TEST_F(AnimationBlendingTest, AThirtyThirdUsedStateSwitchesToTheGenericBlend)
{
    std::vector<AnimationState*> states;
    for (int i = 0; i < 33; ++i)
    {
        char name[8];
        std::snprintf(name, sizeof(name), "s%02d", i);
        states.push_back(&Use(HoldClip(name, 1.0f), 0, 0.5f));
    }
    m_Animation->Sample();
    EXPECT_FALSE(m_Animation->RebuildBoundStateMask());
    EXPECT_NEAR(1.0f, ChildPosition().x, 1e-5f) << "the generic blend writes the same result";

    states[32]->SetEnabled(false);
    m_Animation->Sample();
    EXPECT_TRUE(m_Animation->RebuildBoundStateMask()) << "32 used states that come last in the order";
    EXPECT_EQ(32, m_Animation->GetActiveStateCount());
}

// Neighbouring properties animated by different states get their own weights in the generic blend,
// as in the masked one. The other node's base state follows the top layer's and takes 0.2 of it;
// the child's comes after one that does not animate the child, so joins the top layer's group.
TEST_F(AnimationBlendingTest, TheGenericBlendWeighsEachPropertyByTheStatesThatAnimateIt)
{
    TestSceneNode other = MakeNode("other", m_Root.transform);
    const auto holdNodes
        = [this](const char* name, std::initializer_list<std::pair<const char*, float>> nodes) -> AnimationClip&
    {
        AnimationClip& clip = MakeClip(name, kWrapClampForever);
        for (const std::pair<const char*, float>& node : nodes)
        {
            AnimationCurveVec3 curve;
            curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(node.second, 0.0f, 0.0f)));
            curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(node.second, 0.0f, 0.0f)));
            clip.AddPositionCurve(curve, VeltoStr(node.first));
        }
        clip.ClearCachedRange();
        return clip;
    };
    Use(holdNodes("top", { { "child", 10.0f }, { "other", 10.0f } }), 1, 0.6f);
    Use(holdNodes("childBase", { { "child", 2.0f } }), 0, 1.0f);
    Use(holdNodes("otherBase", { { "other", 4.0f } }), 0, 0.5f);
    m_Animation->Sample();
    ASSERT_TRUE(m_Animation->RebuildBoundStateMask());
    EXPECT_NEAR(5.0f, ChildPosition().x, 1e-4f) << "0.6 and 1 in one group, normalised";
    EXPECT_NEAR(8.5f, other.transform->GetLocalPosition().x, 1e-4f) << "0.6 and 0.2, normalised";

    m_Child.transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    other.transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    m_Animation->BlendGeneric();
    EXPECT_NEAR(5.0f, ChildPosition().x, 1e-4f);
    EXPECT_NEAR(8.5f, other.transform->GetLocalPosition().x, 1e-4f);
}

TEST_F(AnimationBlendingTest, MixingTransformsKeepAStateOffOtherTransforms)
{
    AnimationState& top = Use(HoldClip("top", 10.0f), 1, 1.0f);
    Use(HoldClip("base", 2.0f), 0, 1.0f);
    top.AddMixingTransform(*m_Root.transform, false);
    m_Animation->Sample();
    EXPECT_NEAR(2.0f, ChildPosition().x, 1e-5f) << "the top layer does not drive the child";
}
