#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
AnimationCurve MakeCurve(const std::vector<std::pair<float, float>>& keys)
{
    AnimationCurve curve;
    std::vector<AnimationCurve::Keyframe> frames;
    for (const auto& key : keys)
        frames.push_back(AnimationCurve::Keyframe(key.first, key.second));
    curve.Assign(frames.data(), frames.data() + frames.size());
    return curve;
}

// Polynomial evaluation is float arithmetic over a handful of operations.
const float kCurveTolerance = 1e-5f;
} // namespace

TEST(MinMaxCurve, DefaultIsOneInScalarAndCurveMode)
{
    MinMaxCurve curve;
    EXPECT_FLOAT_EQ(1.0f, Evaluate(curve, 0.3f, 0.7f));
    curve.minMaxState = kMMCCurve;
    EXPECT_FLOAT_EQ(1.0f, Evaluate(curve, 0.3f, 0.7f));
    curve.SetMode(kMMCCurve);
    EXPECT_TRUE(curve.IsOptimized());
    EXPECT_NEAR(1.0f, Evaluate(curve, 0.3f, 0.7f), kCurveTolerance);
}

TEST(MinMaxCurve, TwoConstantsBlendFirstKeysByRandom)
{
    MinMaxCurve curve;
    curve.editorCurves.min = MakeCurve({ { 0.0f, 2.0f }, { 1.0f, 2.0f } });
    curve.editorCurves.max = MakeCurve({ { 0.0f, 6.0f }, { 1.0f, 6.0f } });
    curve.minMaxState = kMMCTwoConstants;
    curve.SetScalar(0.5f);
    EXPECT_FLOAT_EQ(1.5f, Evaluate(curve, 0.0f, 0.25f));
}

TEST(MinMaxCurve, CurveWithoutKeysIsZero)
{
    MinMaxCurve curve;
    curve.editorCurves.max = AnimationCurve();
    curve.editorCurves.min = AnimationCurve();
    for (MinMaxCurveState mode : { kMMCCurve, kMMCTwoCurves, kMMCTwoConstants })
    {
        curve.SetMode(mode);
        EXPECT_EQ(0.0f, Evaluate(curve, 0.5f, 0.5f)) << mode;
        PolynomialCurve poly;
        poly.BuildCurve(curve.editorCurves.max, 1.0f);
        EXPECT_EQ(0.0f, poly.segments[0].coeff[3]);
        EXPECT_EQ(1, poly.segmentCount);
    }
}

TEST(OptimizedPolynomialCurve, QualifiesOnlyForThreeKeysSpanningZeroToOne)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<float, float>> keys;
        bool builds;
        float split;
    };
    const Case cases[] = {
        { "three keys", { { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } }, true, 0.5f },
        { "two keys", { { 0.0f, 0.0f }, { 1.0f, 1.0f } }, true, 1.0f },
        { "one key", { { 0.3f, 4.0f } }, true, 1.0f },
        { "first key late", { { 0.01f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } }, false, 0.0f },
        { "four keys", { { 0.0f, 0.0f }, { 0.3f, 1.0f }, { 0.6f, 1.0f }, { 1.0f, 0.0f } }, false, 0.0f },
    };
    for (const Case& c : cases)
    {
        OptimizedPolynomialCurve poly;
        EXPECT_EQ(c.builds, poly.BuildOptimizedCurve(MakeCurve(c.keys), 2.0f)) << c.name;
        if (c.builds)
        {
            EXPECT_FLOAT_EQ(c.split, poly.timeValue) << c.name;
        }
    }
}

TEST(OptimizedPolynomialCurve, MatchesTheAnimationCurveTimesScale)
{
    AnimationCurve curve = MakeCurve({ { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.25f } });
    OptimizedPolynomialCurve poly;
    ASSERT_TRUE(poly.BuildOptimizedCurve(curve, 2.0f));
    for (float t : { 0.0f, 0.2f, 0.5f, 0.7f, 1.0f })
        EXPECT_NEAR(2.0f * curve.EvaluateWithoutCache(t), poly.Evaluate(t), kCurveTolerance) << t;
}

// The split time itself belongs to the first segment, and the second measures from the split: each
// value is its segment's cubic to the bit, times outside 0 to 1 and the split's neighbours included.
TEST(OptimizedPolynomialCurve, EachTimeTakesItsOwnSegmentToTheBit)
{
    AnimationCurve curve = MakeCurve({ { 0.0f, 0.0f }, { 0.4f, 1.0f }, { 1.0f, 0.25f } });
    OptimizedPolynomialCurve poly;
    ASSERT_TRUE(poly.BuildOptimizedCurve(curve, 1.5f));
    const float split = poly.timeValue;
    ASSERT_GT(split, 0.0f);
    ASSERT_LT(split, 1.0f);
    const float below = std::nextafter(split, 0.0f);
    const float above = std::nextafter(split, 1.0f);
    for (float t : { -0.5f, -0.0f, 0.0f, 0.1f, below, split, above, 0.75f, 1.0f, 1.5f })
    {
        const float expected = t <= split ? Polynomial::EvalSegment(t, poly.segments[0].coeff)
                                          : Polynomial::EvalSegment(t - split, poly.segments[1].coeff);
        EXPECT_EQ(expected, poly.Evaluate(t)) << t;
    }
}

TEST(PolynomialCurve, KeysInsideAddConstantPrefixAndSuffix)
{
    PolynomialCurve poly;
    poly.BuildCurve(MakeCurve({ { 0.2f, 3.0f }, { 0.8f, 5.0f } }), 1.0f);
    ASSERT_EQ(3, poly.segmentCount);
    EXPECT_FLOAT_EQ(0.2f, poly.times[0]);
    EXPECT_FLOAT_EQ(0.8f, poly.times[1]);
    EXPECT_FLOAT_EQ(1.01f, poly.times[2]);
    EXPECT_FLOAT_EQ(3.0f, poly.segments[0].coeff[3]);
    EXPECT_FLOAT_EQ(5.0f, poly.segments[2].coeff[3]);
}

TEST(PolynomialCurve, ValidForAtMostEightSegments)
{
    for (int keys : { 9, 10 })
    {
        std::vector<std::pair<float, float>> frames;
        for (int i = 0; i < keys; ++i)
            frames.push_back({ static_cast<float>(i) / (keys - 1), 0.0f });
        const AnimationCurve curve = MakeCurve(frames);
        EXPECT_EQ(keys == 9, PolynomialCurve::IsValidCurve(curve)) << keys;
        // Building a curve too long still stays inside the eight segments.
        PolynomialCurve poly;
        poly.BuildCurve(curve, 1.0f);
        EXPECT_LE(poly.segmentCount, 8);
    }
}

TEST(MinMaxCurve, ConstantOneIntegratesToOneAndHalf)
{
    MinMaxCurve curve;
    const Vector2f integrated = curve.FindMinMaxIntegrated();
    EXPECT_NEAR(0.0f, integrated.x, kCurveTolerance);
    EXPECT_NEAR(1.0f, integrated.y, kCurveTolerance);
    const Vector2f doubleIntegrated = curve.FindMinMaxDoubleIntegrated();
    EXPECT_NEAR(0.0f, doubleIntegrated.x, kCurveTolerance);
    EXPECT_NEAR(0.5f, doubleIntegrated.y, kCurveTolerance);

    // The optimized form agrees.
    curve.SetMode(kMMCCurve);
    ASSERT_TRUE(curve.IsOptimized());
    EXPECT_NEAR(1.0f, curve.FindMinMaxIntegrated().y, kCurveTolerance);
    EXPECT_NEAR(0.5f, curve.FindMinMaxDoubleIntegrated().y, kCurveTolerance);
}

TEST(PolynomialCurve, IntegralsOfALinearRamp)
{
    // v(t) = t: integral t^2/2, double integral t^3/6, also across a split segment.
    AnimationCurve ramp;
    OptimizedPolynomialCurve unused;
    SetPolynomialCurveToLinear(ramp, unused);
    PolynomialCurve poly;
    poly.BuildCurve(ramp, 1.0f);
    PolynomialCurve twice = poly;
    poly.Integrate();
    twice.DoubleIntegrate();
    EXPECT_NEAR(0.125f, poly.EvaluateIntegrated(0.5f), kCurveTolerance);
    EXPECT_NEAR(1.0f / 6.0f, twice.EvaluateDoubleIntegrated(1.0f), kCurveTolerance);

    OptimizedPolynomialCurve split;
    ASSERT_TRUE(split.BuildOptimizedCurve(MakeCurve({ { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } }), 1.0f));
    // Keys with flat slopes: compare against the eight-segment form of the same keys instead.
    PolynomialCurve reference;
    reference.BuildCurve(MakeCurve({ { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } }), 1.0f);
    reference.DoubleIntegrate();
    split.DoubleIntegrate();
    for (float t : { 0.25f, 0.5f, 0.75f, 1.0f })
        EXPECT_NEAR(reference.EvaluateDoubleIntegrated(t), split.EvaluateDoubleIntegrated(t), kCurveTolerance) << t;
}

TEST(MinMaxCurve, FindMinMaxFindsTheHumpOfACurve)
{
    MinMaxCurve curve;
    curve.editorCurves.max = MakeCurve({ { 0.0f, 0.0f }, { 0.5f, 2.0f }, { 1.0f, 0.0f } });
    curve.SetMode(kMMCCurve);
    curve.SetScalar(3.0f);
    const Vector2f range = curve.FindMinMax();
    EXPECT_FLOAT_EQ(0.0f, range.x);
    EXPECT_FLOAT_EQ(6.0f, range.y);
}

TEST(MinMaxGradient, EvaluatesEachMode)
{
    MinMaxGradient gradient;
    gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    EXPECT_EQ(gradient.maxColor, Evaluate(gradient, 0.5f, 0));
    gradient.minMaxState = kMMGRandomBetweenTwoColors;
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), Evaluate(gradient, 0.5f, 0));
    EXPECT_EQ(ColorRGBA32(127, 127, 127, 127), Evaluate(gradient, 0.5f, 128));
}

TEST(MinMaxGradient, OptimizedGradientFollowsTheGradient)
{
    GradientNEW gradient;
    GradientNEW::ColorKey colors[2] = { { ColorRGBAf(1, 0, 0, 1), 0.0f }, { ColorRGBAf(0, 0, 1, 1), 1.0f } };
    GradientNEW::AlphaKey alphas[2] = { { 1.0f, 0.0f }, { 1.0f, 1.0f } };
    gradient.SetKeys(colors, 2, alphas, 2);
    OptimizedGradient optimized;
    gradient.InitializeOptimized(optimized);
    for (float t : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        const ColorRGBA32 expected = gradient.Evaluate(t);
        const ColorRGBA32 actual = EvaluateOptimizedGradient(optimized, t);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected[c], actual[c], 1) << t;
    }
    OptimizedGradient empty = {};
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), EvaluateOptimizedGradient(empty, 0.5f));
}
