#include "Modules/Animation/Runtime/ClipValues.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace kelvora;
using namespace kelvora::animation;
using math::_float4;

namespace
{
// A layout of two positions, two rotations, one scale, two floats and one int, with defaults,
// raw curve values and bindings the test points at them.
class ClipValuesTest : public HumanoidRecordTest
{
protected:
    void SetUp() override
    {
        HumanoidRecordTest::SetUp();
        const uint32_t types[] = { kPositionType, kPositionType, kQuaternionType, kQuaternionType, kScaleType,
            kFloatType, kFloatType, kInt32Type };
        m_Constant = CreateValueArrayConstant(types, 8, m_Allocator);
        m_Defaults = CreateValueArray(m_Constant, m_Allocator);
        m_Out = CreateValueArray(m_Constant, m_Allocator);
        m_Mask = CreateValueArrayMask(m_Constant, m_Allocator);
        for (int i = 0; i < 2; ++i)
        {
            m_Defaults->m_PositionValues.Get()[i] = _float4(9.0f, 9.0f, 9.0f, 0.0f);
            m_Defaults->m_QuaternionValues.Get()[i] = _float4(0.0f, 1.0f, 0.0f, 0.0f);
            m_Defaults->m_FloatValues.Get()[i] = 7.0f;
        }
        m_Defaults->m_ScaleValues.Get()[0] = _float4(2.0f, 2.0f, 2.0f, 1.0f);
        m_Defaults->m_IntValues.Get()[0] = 11;
    }
    void TearDown() override
    {
        DestroyValueArrayMask(m_Mask, m_Allocator);
        DestroyValueArray(m_Out, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyValueArrayConstant(m_Constant, m_Allocator);
        HumanoidRecordTest::TearDown();
    }

    ValueArrayConstant* m_Constant = nullptr;
    ValueArray* m_Defaults = nullptr;
    ValueArray* m_Out = nullptr;
    ValueArrayMask* m_Mask = nullptr;
    // Position 0 from curves 0..2, rotation 0 from Euler curves 3..5, scale from curves 6..8, float 1
    // from curve 9, the int from curve 10; the rest unbound.
    int16_t m_PositionIndex[2] = { 0, -1 };
    int16_t m_QuaternionIndex[2] = { -1, -1 };
    int16_t m_EulerIndex[2] = { 3, -1 };
    int16_t m_EulerOrder[2] = { 4, 0 };
    int16_t m_ScaleIndex[1] = { 6 };
    int16_t m_FloatIndex[2] = { -1, 9 };
    int16_t m_IntIndex[1] = { 10 };
    int32_t m_References[3] = { 100, 200, 300 };

    ClipBindings Bindings()
    {
        ClipBindings bindings;
        bindings.m_PositionIndex = m_PositionIndex;
        bindings.m_QuaternionIndex = m_QuaternionIndex;
        bindings.m_EulerIndex = m_EulerIndex;
        bindings.m_EulerOrder = m_EulerOrder;
        bindings.m_ScaleIndex = m_ScaleIndex;
        bindings.m_FloatIndex = m_FloatIndex;
        bindings.m_IntIndex = m_IntIndex;
        bindings.m_IntegerRemap = reinterpret_cast<const uint8_t*>(m_References);
        bindings.m_IntegerRemapCount = 3;
        return bindings;
    }
};

TEST_F(ClipValuesTest, BoundChannelsReadTheirCurvesAndUnboundOnesTheDefaults)
{
    // Records holding offset pointers live in the arena, never on the stack.
    const float curveValues[] = { 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 4.0f, 5.0f, 6.0f, 0.5f, 2.0f };
    ClipOutput* clipOutput = CreateClipOutput(11, m_Allocator);
    float* curves = clipOutput->m_Values.Get();
    std::copy(curveValues, curveValues + 11, curves);
    const ClipOutput& output = *clipOutput;
    ClipMuscleConstant unused;
    for (bool defaultMaskValue : { false, true })
    {
        ValuesFromClip(*m_Defaults, unused, output, Bindings(), 4, *m_Out, *m_Mask, defaultMaskValue);
        EXPECT_TRUE(HumanoidFloat4Near(_float4(1.0f, 2.0f, 3.0f, 0.0f), m_Out->m_PositionValues.Get()[0], 0.0));
        EXPECT_TRUE(HumanoidFloat4Near(_float4(9.0f, 9.0f, 9.0f, 0.0f), m_Out->m_PositionValues.Get()[1], 0.0));
        // An Euler-bound rotation of (0, 0, 0) degrees is the identity.
        EXPECT_TRUE(HumanoidFloat4Near(_float4(0.0f, 0.0f, 0.0f, 1.0f), m_Out->m_QuaternionValues.Get()[0], 1e-7));
        EXPECT_TRUE(HumanoidFloat4Near(_float4(4.0f, 5.0f, 6.0f, 1.0f), m_Out->m_ScaleValues.Get()[0], 0.0));
        EXPECT_EQ(7.0f, m_Out->m_FloatValues.Get()[0]);
        EXPECT_EQ(0.5f, m_Out->m_FloatValues.Get()[1]);
        EXPECT_EQ(300, m_Out->m_IntValues.Get()[0]) << "the curve value 2 names the third reference";

        EXPECT_EQ(1, m_Mask->m_PositionValues.Get()[0]);
        EXPECT_EQ(defaultMaskValue, m_Mask->m_PositionValues.Get()[1] != 0);
        EXPECT_EQ(defaultMaskValue, m_Mask->m_QuaternionValues.Get()[1] != 0);
        EXPECT_EQ(defaultMaskValue, m_Mask->m_FloatValues.Get()[0] != 0);
        EXPECT_EQ(1, m_Mask->m_IntValues.Get()[0]);
    }

    // A quarter turn about y through the Euler curves.
    curves[4] = 90.0f;
    ValuesFromClip(*m_Defaults, unused, output, Bindings(), 4, *m_Out, *m_Mask, false);
    EXPECT_TRUE(
        HumanoidRotationNear(_float4(0.0f, 0.70710677f, 0.0f, 0.70710677f), m_Out->m_QuaternionValues.Get()[0], 1e-6));
    DestroyClipOutput(clipOutput, m_Allocator);
}

TEST_F(ClipValuesTest, AnObjectReferenceCurveNamingNoEntryOfTheTableLeavesItsSlotUnbound)
{
    // A damaged clip's reference curve may hold any value, and its table may be empty.
    const float values[] = { 3.0f, -1.0f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(), 2.0f };
    const uint32_t tableSizes[] = { 3, 3, 3, 3, 3, 3, 0 };
    ClipOutput* clipOutput = CreateClipOutput(11, m_Allocator);
    ClipMuscleConstant unused;
    for (size_t c = 0; c < sizeof values / sizeof values[0]; ++c)
    {
        std::fill(clipOutput->m_Values.Get(), clipOutput->m_Values.Get() + 11, 0.0f);
        clipOutput->m_Values.Get()[10] = values[c];
        ClipBindings bindings = Bindings();
        bindings.m_IntegerRemapCount = tableSizes[c];
        if (tableSizes[c] == 0)
            bindings.m_IntegerRemap = nullptr;
        m_Defaults->m_IntValues.Get()[0] = 42;
        ValuesFromClip(*m_Defaults, unused, *clipOutput, bindings, 4, *m_Out, *m_Mask, false);
        EXPECT_EQ(42, m_Out->m_IntValues.Get()[0]) << c;
        EXPECT_EQ(0, m_Mask->m_IntValues.Get()[0]) << c;
    }
    DestroyClipOutput(clipOutput, m_Allocator);
}

// A mixer's clip input may blend its values straight into the blend instead of writing them and
// blending that array in: both must give the same bits, unbound slots taken by the default flag,
// a rotation on the far side turned to the blend's and the heaviest int winning.
TEST_F(ClipValuesTest, BlendingStraightFromClipsGivesTheBitsOfWritingThenBlendingTheirValues)
{
    const float firstCurves[] = { 1.0f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f, 4.0f, 5.0f, 6.0f, 0.5f, 2.0f };
    const float secondCurves[] = { -1.5f, 0.25f, 3.5f, 190.0f, -40.0f, 75.0f, 0.5f, 1.5f, 2.5f, -3.0f, 1.0f };
    const float* curveSets[] = { firstCurves, secondCurves };
    const float weights[] = { 0.3f, 0.45f };
    ClipOutput* outputs[2] = { CreateClipOutput(11, m_Allocator), CreateClipOutput(11, m_Allocator) };
    for (int c = 0; c < 2; ++c)
        std::copy(curveSets[c], curveSets[c] + 11, outputs[c]->m_Values.Get());
    ValueArray* blended[2] = { CreateValueArray(m_Constant, m_Allocator), CreateValueArray(m_Constant, m_Allocator) };
    ValueArrayMask* masks[2]
        = { CreateValueArrayMask(m_Constant, m_Allocator), CreateValueArrayMask(m_Constant, m_Allocator) };
    ValueArrayWeight* sums[2]
        = { CreateValueArrayWeight(m_Constant, m_Allocator), CreateValueArrayWeight(m_Constant, m_Allocator) };
    ClipMuscleConstant unused;
    for (bool defaultMaskValue : { false, true })
    {
        for (int way = 0; way < 2; ++way)
            ValueArrayBlendBegin(masks[way]);
        for (int c = 0; c < 2; ++c)
        {
            ValuesFromClip(*m_Defaults, unused, *outputs[c], Bindings(), 4, *m_Out, *m_Mask, defaultMaskValue);
            ValueArrayBlendNode(blended[0], sums[0], masks[0], m_Out, m_Mask, weights[c]);
            BlendValuesFromClip(*m_Defaults, *outputs[c], Bindings(), 4, defaultMaskValue, weights[c], *blended[1],
                *sums[1], *masks[1]);
        }
        auto sameBits = [](const auto* a, const auto* b, uint32_t count)
        {
            return std::equal(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(a + count),
                reinterpret_cast<const uint8_t*>(b));
        };
        EXPECT_TRUE(sameBits(blended[0]->m_PositionValues.Get(), blended[1]->m_PositionValues.Get(), 2))
            << defaultMaskValue;
        EXPECT_TRUE(sameBits(blended[0]->m_QuaternionValues.Get(), blended[1]->m_QuaternionValues.Get(), 2))
            << defaultMaskValue;
        EXPECT_TRUE(sameBits(blended[0]->m_ScaleValues.Get(), blended[1]->m_ScaleValues.Get(), 1)) << defaultMaskValue;
        EXPECT_TRUE(sameBits(blended[0]->m_FloatValues.Get(), blended[1]->m_FloatValues.Get(), 2)) << defaultMaskValue;
        EXPECT_EQ(blended[0]->m_IntValues.Get()[0], blended[1]->m_IntValues.Get()[0]) << defaultMaskValue;
        EXPECT_EQ(200, blended[1]->m_IntValues.Get()[0]) << "the heavier second clip names the second reference";
        EXPECT_TRUE(sameBits(sums[0]->m_PositionValues.Get(), sums[1]->m_PositionValues.Get(), 2)) << defaultMaskValue;
        EXPECT_TRUE(sameBits(sums[0]->m_QuaternionValues.Get(), sums[1]->m_QuaternionValues.Get(), 2))
            << defaultMaskValue;
        EXPECT_TRUE(sameBits(sums[0]->m_FloatValues.Get(), sums[1]->m_FloatValues.Get(), 2)) << defaultMaskValue;
        EXPECT_TRUE(sameBits(masks[0]->m_PositionValues.Get(), masks[1]->m_PositionValues.Get(), 2))
            << defaultMaskValue;
        EXPECT_TRUE(sameBits(masks[0]->m_QuaternionValues.Get(), masks[1]->m_QuaternionValues.Get(), 2))
            << defaultMaskValue;
        EXPECT_TRUE(sameBits(masks[0]->m_FloatValues.Get(), masks[1]->m_FloatValues.Get(), 2)) << defaultMaskValue;
        EXPECT_EQ(defaultMaskValue, masks[1]->m_PositionValues.Get()[1] != 0);
    }
    for (int way = 0; way < 2; ++way)
    {
        DestroyValueArrayWeight(sums[way], m_Allocator);
        DestroyValueArrayMask(masks[way], m_Allocator);
        DestroyValueArray(blended[way], m_Allocator);
        DestroyClipOutput(outputs[way], m_Allocator);
    }
}

// A mixer whose inputs are all such clips gathers them a slot at a time with the blend's end
// folded in: the same bits as blending them in turn and ending the blend, the same flags, and a
// slot no clip writes left as it was.
TEST_F(ClipValuesTest, GatheringClipsGivesTheBitsOfBlendingThemInTurnAndEndingTheBlend)
{
    const float firstCurves[] = { 1.0f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f, 4.0f, 5.0f, 6.0f, 0.5f, 2.0f, 0.0f };
    // The second clip's rotation is a quaternion on the far side of the first's.
    const float secondCurves[] = { -1.5f, 0.25f, 3.5f, -0.1f, -0.7f, -0.1f, -0.7f, 1.5f, 2.5f, -3.0f, 1.0f, 0.0f };
    int16_t quaternionIndex[2] = { 3, -1 };
    int16_t eulerIndex[2] = { -1, -1 };
    int16_t scaleIndex[1] = { 7 };
    ClipBindings second = Bindings();
    second.m_QuaternionIndex = quaternionIndex;
    second.m_EulerIndex = eulerIndex;
    second.m_ScaleIndex = scaleIndex;
    const ClipBindings first = Bindings();
    const ClipBindings* bindings[2] = { &first, &second };
    const float* curveSets[2] = { firstCurves, secondCurves };
    ClipOutput* outputs[2] = { CreateClipOutput(12, m_Allocator), CreateClipOutput(12, m_Allocator) };
    for (int c = 0; c < 2; ++c)
        std::copy(curveSets[c], curveSets[c] + 12, outputs[c]->m_Values.Get());
    ValueArray* blended[2] = { CreateValueArray(m_Constant, m_Allocator), CreateValueArray(m_Constant, m_Allocator) };
    ValueArrayMask* masks[2]
        = { CreateValueArrayMask(m_Constant, m_Allocator), CreateValueArrayMask(m_Constant, m_Allocator) };
    ValueArrayWeight* sums = CreateValueArrayWeight(m_Constant, m_Allocator);

    struct Case
    {
        const char* name;
        float weights[2];
        bool blendUnbound[2];
    };
    const Case cases[] = {
        { "short of full weight, unbound slots left", { 0.3f, 0.45f }, { false, false } },
        { "short of full weight, unbound slots blended", { 0.3f, 0.45f }, { true, true } },
        { "one clip blends its unbound slots", { 0.3f, 0.45f }, { false, true } },
        { "full weight", { 0.5f, 0.5f }, { false, false } },
        { "over full weight", { 0.75f, 0.5f }, { true, false } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same stale values in both outputs, where a slot no clip writes must keep them.
        for (ValueArray* out : blended)
        {
            for (int i = 0; i < 2; ++i)
            {
                out->m_PositionValues.Get()[i] = _float4(-8.0f, -8.0f, -8.0f, 0.0f);
                out->m_FloatValues.Get()[i] = -8.0f;
            }
            out->m_IntValues.Get()[0] = -8;
        }
        ValueArrayBlendBegin(masks[0]);
        ClipGatherSource sources[2];
        for (int k = 0; k < 2; ++k)
        {
            BlendValuesFromClip(*m_Defaults, *outputs[k], *bindings[k], 4, c.blendUnbound[k], c.weights[k], *blended[0],
                *sums, *masks[0]);
            sources[k].m_Output = outputs[k];
            sources[k].m_Bindings = bindings[k];
            sources[k].m_Fallback = m_Defaults;
            sources[k].m_BlendUnbound = c.blendUnbound[k];
            sources[k].m_Weight = c.weights[k];
        }
        ValueArrayBlendEnd(blended[0], masks[0], sums, m_Defaults);
        // The gather needs no mask cleared first: it sets every flag.
        SetValueMask(masks[1], true);
        GatherValuesFromClips(sources, 2, m_Defaults, 4, *blended[1], *masks[1]);

        auto sameBits = [](const auto* a, const auto* b, uint32_t count)
        {
            return std::equal(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(a + count),
                reinterpret_cast<const uint8_t*>(b));
        };
        EXPECT_TRUE(sameBits(blended[0]->m_PositionValues.Get(), blended[1]->m_PositionValues.Get(), 2));
        EXPECT_TRUE(sameBits(blended[0]->m_QuaternionValues.Get(), blended[1]->m_QuaternionValues.Get(), 2));
        EXPECT_TRUE(sameBits(blended[0]->m_ScaleValues.Get(), blended[1]->m_ScaleValues.Get(), 1));
        EXPECT_TRUE(sameBits(blended[0]->m_FloatValues.Get(), blended[1]->m_FloatValues.Get(), 2));
        EXPECT_EQ(blended[0]->m_IntValues.Get()[0], blended[1]->m_IntValues.Get()[0]);
        EXPECT_TRUE(sameBits(masks[0]->m_PositionValues.Get(), masks[1]->m_PositionValues.Get(), 2));
        EXPECT_TRUE(sameBits(masks[0]->m_QuaternionValues.Get(), masks[1]->m_QuaternionValues.Get(), 2));
        EXPECT_TRUE(sameBits(masks[0]->m_ScaleValues.Get(), masks[1]->m_ScaleValues.Get(), 1));
        EXPECT_TRUE(sameBits(masks[0]->m_FloatValues.Get(), masks[1]->m_FloatValues.Get(), 2));
        EXPECT_TRUE(sameBits(masks[0]->m_IntValues.Get(), masks[1]->m_IntValues.Get(), 1));
        const bool anyBlendsUnbound = c.blendUnbound[0] || c.blendUnbound[1];
        EXPECT_EQ(anyBlendsUnbound, masks[1]->m_PositionValues.Get()[1] != 0);
        if (!anyBlendsUnbound)
        {
            EXPECT_EQ(-8.0f, blended[1]->m_PositionValues.Get()[1].x) << "a slot no clip writes keeps its value";
        }
        // A rotation is normalised by the end.
        EXPECT_NEAR(1.0f, float(math::length(blended[1]->m_QuaternionValues.Get()[0])), 1e-6f);
    }
    DestroyValueArrayWeight(sums, m_Allocator);
    for (int way = 0; way < 2; ++way)
    {
        DestroyValueArrayMask(masks[way], m_Allocator);
        DestroyValueArray(blended[way], m_Allocator);
        DestroyClipOutput(outputs[way], m_Allocator);
    }
}

// A three-curve slot takes its three curves and nothing of the curve after them, also when it
// ends the clip's output: a position's w is 0 and a scale's 1 whatever follows.
TEST_F(ClipValuesTest, AThreeCurveSlotTakesNothingOfTheCurveAfterIt)
{
    const float curveValues[] = { 1.0f, 2.0f, 3.0f, -4.0f, 5.0f, 6.0f };
    ClipOutput* clipOutput = CreateClipOutput(6, m_Allocator);
    std::copy(curveValues, curveValues + 6, clipOutput->m_Values.Get());
    m_PositionIndex[0] = 3; // the output's last three curves
    m_PositionIndex[1] = 0;
    m_EulerIndex[0] = -1;
    m_FloatIndex[1] = -1;
    m_IntIndex[0] = -1;
    m_ScaleIndex[0] = 1;
    ClipMuscleConstant unused;
    ValuesFromClip(*m_Defaults, unused, *clipOutput, Bindings(), 4, *m_Out, *m_Mask, false);
    EXPECT_TRUE(HumanoidFloat4Near(_float4(-4.0f, 5.0f, 6.0f, 0.0f), m_Out->m_PositionValues.Get()[0], 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(1.0f, 2.0f, 3.0f, 0.0f), m_Out->m_PositionValues.Get()[1], 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(2.0f, 3.0f, -4.0f, 1.0f), m_Out->m_ScaleValues.Get()[0], 0.0));
    DestroyClipOutput(clipOutput, m_Allocator);
}

TEST_F(ClipValuesTest, DeltasCoverOnlyMaskedChannelsWithCurves)
{
    ClipMuscleConstant& constant = *m_Allocator.Construct<ClipMuscleConstant>();
    ValueDelta* deltas = m_Allocator.ConstructArray<ValueDelta>(11, ValueDelta());
    for (int i = 0; i < 11; ++i)
        deltas[i] = { float(i), float(10 + i) };
    constant.m_ValueArrayDelta.Set(deltas);
    constant.m_ValueArrayDeltaCount = 11;
    ValueArray* starts = CreateValueArray(m_Constant, m_Allocator);
    ValueArray* stops = CreateValueArray(m_Constant, m_Allocator);
    ValueArray* references = CreateValueArray(m_Constant, m_Allocator);
    const _float4 untouched(-1.0f, -1.0f, -1.0f, -1.0f);
    for (ValueArray* values : { starts, stops, references })
    {
        values->m_PositionValues.Get()[1] = untouched;
        values->m_ScaleValues.Get()[0] = untouched;
    }
    SetValueMask(m_Mask, true);
    m_Mask->m_ScaleValues.Get()[0] = 0;

    DeltasFromClip(constant, Bindings(), *m_Mask, *starts, *stops, *references);
    EXPECT_TRUE(HumanoidFloat4Near(_float4(0.0f, 1.0f, 2.0f, 0.0f), starts->m_PositionValues.Get()[0], 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(10.0f, 11.0f, 12.0f, 0.0f), stops->m_PositionValues.Get()[0], 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(starts->m_PositionValues.Get()[0], references->m_PositionValues.Get()[0], 0.0))
        << "without a reference pose the starts stand in";
    EXPECT_TRUE(HumanoidFloat4Near(_float4(3.0f, 4.0f, 5.0f, 6.0f), starts->m_QuaternionValues.Get()[0], 0.0))
        << "an Euler channel takes four curves from its first";
    EXPECT_TRUE(HumanoidFloat4Near(untouched, starts->m_PositionValues.Get()[1], 0.0)) << "no curve";
    EXPECT_TRUE(HumanoidFloat4Near(untouched, stops->m_ScaleValues.Get()[0], 0.0)) << "masked out";
    EXPECT_EQ(19.0f, stops->m_FloatValues.Get()[1]);

    float* referencePose = m_Allocator.ConstructArray<float>(11, 0.25f);
    constant.m_ValueArrayReferencePose.Set(referencePose);
    constant.m_ValueArrayReferencePoseCount = 11;
    DeltasFromClip(constant, Bindings(), *m_Mask, *starts, *stops, *references);
    EXPECT_EQ(0.25f, references->m_FloatValues.Get()[1]);
    for (ValueArray* values : { starts, stops, references })
        DestroyValueArray(values, m_Allocator);
    m_Allocator.Deallocate(referencePose);
    m_Allocator.Deallocate(deltas);
    m_Allocator.Deallocate(&constant);
}

TEST_F(ClipValuesTest, SkeletonChainsAreFilledParentsFirstBetweenTheirEnds)
{
    // A chain 0 <- 1 <- 2; node 1 reads its position from position channel 0, the rest default.
    skeleton::Skeleton* chain = MakeSkeleton({ -1, 0, 1 }, { 1u, 2u, 3u });
    skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose<math::trsX>(chain, m_Allocator);
    skeleton::SkeletonPose* out = skeleton::CreateSkeletonPose<math::trsX>(chain, m_Allocator);
    for (int i = 0; i < 3; ++i)
        defaults->m_X.Get()[i].t = _float4(float(i), 0.0f, 0.0f, 0.0f);
    SkeletonTQSMap map[3];
    map[1].m_TIndex = 0;
    const int32_t identity[3] = { 0, 1, 2 };
    m_Out->m_PositionValues.Get()[0] = _float4(5.0f, 5.0f, 5.0f, 0.0f);

    const _float4 marker(-3.0f, 0.0f, 0.0f, 0.0f);
    struct Row
    {
        int32_t index;
        int32_t stopIndex;
        float expectedX[3];
    };
    const Row rows[] = { { 2, -1, { 0.0f, 5.0f, 2.0f } }, { 2, 0, { -3.0f, 5.0f, 2.0f } },
        { 2, 2, { -3.0f, -3.0f, -3.0f } }, { -1, -1, { -3.0f, -3.0f, -3.0f } } };
    for (const Row& row : rows)
    {
        for (int i = 0; i < 3; ++i)
            out->m_X.Get()[i].t = marker;
        SkeletonPoseFromValue(*chain, *defaults, *m_Out, map, identity, *out, row.index, row.stopIndex);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.expectedX[i], out->m_X.Get()[i].t.x) << row.index << " " << row.stopIndex << " node " << i;
    }

    // Back into the values: the whole pose writes every mapped channel.
    out->m_X.Get()[1].t = _float4(8.0f, 0.0f, 0.0f, 0.0f);
    ValueFromSkeletonPose(*chain, *out, map, *m_Out);
    EXPECT_EQ(8.0f, m_Out->m_PositionValues.Get()[0].x);
    out->m_X.Get()[1].t = _float4(6.0f, 0.0f, 0.0f, 0.0f);
    ValueFromSkeletonPose(*chain, *out, map, identity, *m_Out, 0, -1);
    EXPECT_EQ(8.0f, m_Out->m_PositionValues.Get()[0].x) << "node 1 is not on the chain of node 0";
    ValueFromSkeletonPose(*chain, *out, map, identity, *m_Out, 2, -1);
    EXPECT_EQ(6.0f, m_Out->m_PositionValues.Get()[0].x);

    skeleton::DestroySkeletonPose(out, m_Allocator);
    skeleton::DestroySkeletonPose(defaults, m_Allocator);
    skeleton::DestroySkeleton(chain, m_Allocator);
}
} // namespace
