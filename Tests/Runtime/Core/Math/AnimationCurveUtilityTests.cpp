#include "Runtime/Core/Math/AnimationCurveUtility.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"

#include <gtest/gtest.h>

static std::vector<float> Times(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (const Keyframe& k : curve)
        times.push_back(k.time);
    return times;
}

TEST(AnimationCurveUtility, SplineSlopes)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0), Key(1, 2), Key(3, 2), Key(4, 0) });
    RecalculateSplineSlope(curve);
    EXPECT_EQ(2.0f, curve.GetKey(0).outSlope);
    EXPECT_EQ(2.0f, curve.GetKey(0).inSlope);
    EXPECT_EQ(1.0f, curve.GetKey(1).outSlope); // half of 2 (left) + half of 0 (right)
    EXPECT_EQ(-1.0f, curve.GetKey(2).outSlope);
    EXPECT_EQ(-2.0f, curve.GetKey(3).inSlope);

    RecalculateSplineSlope(curve, 1, 1.0f); // bias 1 takes only the left segment
    EXPECT_EQ(2.0f, curve.GetKey(1).outSlope);

    // Equal times: the ends divide plainly, the interior uses the safe division.
    AnimationCurve same;
    same.GetKeys().resize_uninitialized(3, false);
    same.GetKey(0) = Key(0, 0);
    same.GetKey(1) = Key(0, 1);
    same.GetKey(2) = Key(1, 3);
    RecalculateSplineSlope(same);
    EXPECT_FALSE(IsFinite(same.GetKey(0).outSlope));
    EXPECT_EQ(1.0f, same.GetKey(1).outSlope);

    AnimationCurve linear = MakeCurve({ Key(0, 0), Key(2, 1), Key(3, 4) });
    RecalculateSplineSlopeLinear(linear);
    EXPECT_EQ(0.5f, linear.GetKey(0).outSlope);
    EXPECT_EQ(0.5f, linear.GetKey(1).inSlope);
    EXPECT_EQ(3.0f, linear.GetKey(1).outSlope);
    EXPECT_EQ(3.0f, linear.GetKey(2).inSlope);
}

TEST(AnimationCurveUtility, AddKeySmoothTangentsAndLoopingFrame)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0), Key(2, 2) });
    EXPECT_EQ(1, AddKeySmoothTangents(curve, 1, 4));
    EXPECT_EQ(4.0f, curve.GetKey(0).outSlope);
    EXPECT_EQ(1.0f, curve.GetKey(1).outSlope); // half of -2 plus half of 4
    EXPECT_EQ(-1, AddKeySmoothTangents(curve, 1, 5));

    AnimationCurve loop = MakeCurve({ Key(0, 0), Key(1, 1), Key(2, 0.5f) });
    AddLoopingFrame(loop, 3.0f);
    ASSERT_EQ(4, loop.GetKeyCount());
    EXPECT_EQ(0.0f, loop.GetKey(3).value);
    // Key 0's neighbours around the seam are key 2 (before) and key 1 (after); key 3 is the same point.
    float expected = 0.5f * (1.0f - 0.0f) / 1.0f + 0.5f * (0.0f - 0.5f) / (0.0f - 2.0f);
    EXPECT_FLOAT_EQ(expected, loop.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(0.5f * (1.0f - 0.0f) / (1.0f - 3.0f) + 0.5f * (0.0f - 0.5f) / 1.0f, loop.GetKey(3).outSlope);

    // At the time of an existing key nothing is added, but the loop slopes are still recomputed.
    AnimationCurve again = MakeCurve({ Key(0, 0), Key(1, 1, 9, 9), Key(2, 0, 7, 7) });
    AddLoopingFrame(again, 2.0f);
    EXPECT_EQ(3, again.GetKeyCount());
    EXPECT_NE(7.0f, again.GetKey(2).outSlope);
}

TEST(AnimationCurveUtility, FitTangentsPassesThroughSamples)
{
    Keyframe k0 = Key(0, 0), k1 = Key(2, 1);
    FitTangents(k0, k1, 0.25f, 0.75f, 0.5f, 0.7f);
    AnimationCurve curve = MakeCurve({ k0, k1 });
    EXPECT_NEAR(0.5f, curve.EvaluateWithoutCache(0.5f), 1e-5f);
    EXPECT_NEAR(0.7f, curve.EvaluateWithoutCache(1.5f), 1e-5f);

    Keyframe z0 = Key(1, 0, 5, 5), z1 = Key(1, 1, 5, 5);
    FitTangents(z0, z1, 0.25f, 0.75f, 0.5f, 0.7f);
    EXPECT_EQ(0.0f, z0.outSlope);
    EXPECT_EQ(0.0f, z1.inSlope);
}

TEST(AnimationCurveUtility, InbetweenKeyLiesOnTheCurve)
{
    Keyframe left = Key(0, 0, 0, 1), right = Key(2, 3, 2, 0);
    AnimationCurve curve = MakeCurve({ left, right });
    Keyframe mid = CalculateInbetweenKey(left, right, 0.5f);
    EXPECT_NEAR(curve.EvaluateWithoutCache(0.5f), mid.value, 1e-5f);
    float h = 0.001f;
    float numeric = (curve.EvaluateWithoutCache(0.5f + h) - curve.EvaluateWithoutCache(0.5f - h)) / (2 * h);
    EXPECT_NEAR(numeric, mid.outSlope, 1e-2f);
    EXPECT_EQ(mid.inSlope, mid.outSlope);

    Keyframe before = CalculateInbetweenKey(left, right, -0.0002f); // s = -0.0001
    EXPECT_EQ(0.0f, before.value);
    EXPECT_EQ(0.0f, before.outSlope);
    EXPECT_EQ(-0.0002f, before.time);

    Keyframe stepLeft = Key(0, 1, 0, std::numeric_limits<float>::infinity());
    Keyframe stepped = CalculateInbetweenKey(stepLeft, right, 1.0f);
    EXPECT_EQ(1.0f, stepped.value);
    EXPECT_FALSE(IsFinite(stepped.outSlope));
}

TEST(AnimationCurveUtility, ClipAnimationCurve)
{
    AnimationCurve source = MakeCurve({ Key(0, 0, 1, 1), Key(1, 1, 1, 1), Key(2, 2, 1, 1) });
    AnimationCurve out;
    ASSERT_TRUE(ClipAnimationCurve(source, out, 0.5f, 1.5f));
    EXPECT_EQ((std::vector<float> { 0.0f, 0.5f, 1.0f }), Times(out));
    EXPECT_NEAR(0.5f, out.GetKey(0).value, 1e-6f);
    EXPECT_EQ(1.0f, out.GetKey(1).value);
    EXPECT_NEAR(1.5f, out.GetKey(2).value, 1e-6f);

    // The shift uses the unclamped start.
    ASSERT_TRUE(ClipAnimationCurve(source, out, -1.0f, 1.0f));
    EXPECT_EQ((std::vector<float> { 1.0f, 2.0f }), Times(out));

    AnimationCurve untouched = MakeCurve({ Key(5, 5) });
    EXPECT_FALSE(ClipAnimationCurve(source, untouched, 1.0f, 1.0005f));
    EXPECT_FALSE(ClipAnimationCurve(AnimationCurve(), untouched, 0.0f, 1.0f));
    EXPECT_EQ(1, untouched.GetKeyCount());

    EXPECT_EQ(0, FindClipKey(source, 0.5f)); // ties go to the earlier key
    EXPECT_EQ(1, FindClipKey(source, 0.6f));
    EXPECT_EQ(2, FindClipKey(source, 9.0f));
}

TEST(AnimationCurveUtility, UpdateAndMoveKeys)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0), Key(1, 1), Key(2, 2) });
    EXPECT_EQ(1, UpdateCurveKey(curve, 1, Key(1.5f, 7)));
    EXPECT_EQ(7.0f, curve.GetKey(1).value);
    EXPECT_EQ(2, UpdateCurveKey(curve, 1, Key(3, 8))); // past its neighbour: removed and re-added
    EXPECT_EQ((std::vector<float> { 0.0f, 2.0f, 3.0f }), Times(curve));

    AnimationCurve move = MakeCurve({ Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3) });
    EXPECT_EQ(1, MoveCurveKey(move, 1, Key(2.000001f, 9))); // onto key 2: the old time is kept
    EXPECT_EQ((std::vector<float> { 0.0f, 1.0f, 2.0f, 3.0f }), Times(move));
    EXPECT_EQ(9.0f, move.GetKey(1).value);
    EXPECT_EQ(2, MoveCurveKey(move, 1, Key(2.5f, 9)));
    EXPECT_EQ((std::vector<float> { 0.0f, 2.0f, 2.5f, 3.0f }), Times(move));
    EXPECT_EQ(-1, MoveCurveKey(move, 1, Key(3.0f, 9))); // onto the last key, outside the inner range
}

TEST(AnimationCurveUtility, OffsetAndScale)
{
    AnimationCurve curve = MakeCurve({ Key(1, 2, 4, 8) });
    OffsetCurveTime(curve, 1.0f);
    ScaleCurveTime(curve, 2.0f);
    OffsetCurveValue(curve, 1.0f);
    ScaleCurveValue(curve, 3.0f);
    const Keyframe& k = curve.GetKey(0);
    EXPECT_EQ(4.0f, k.time);
    EXPECT_EQ(9.0f, k.value);
    EXPECT_EQ(6.0f, k.inSlope);
    EXPECT_EQ(12.0f, k.outSlope);
}

TEST(AnimationCurveUtility, ExpandAndCombineVectorCurves)
{
    AnimationCurveVec3 vec;
    KeyframeTpl<Vector3f> a(0, Vector3f(1, 2, 3)), b(1, Vector3f(4, 5, 6));
    b.inSlope = Vector3f(7, 8, 9);
    vec.AddKey(a);
    vec.AddKey(b);
    vec.SetPostInfinity(kWrapModeLoop);
    vec.SetRotationOrder(math::kOrderYXZ);
    AnimationCurve x, y, z;
    AnimationCurve* parts[3] = { &x, &y, &z };
    ExpandVector3Curve(vec, parts);
    EXPECT_EQ(5.0f, y.GetKey(1).value);
    EXPECT_EQ(9.0f, z.GetKey(1).inSlope);
    EXPECT_EQ(kWrapModeLoop, x.GetPostInfinity());
    EXPECT_EQ(math::kOrderYXZ, z.GetRotationOrder());

    // Into an empty curve, one component: the other components are zero.
    AnimationCurveVec3 combined;
    CombineCurve(z, 2, combined);
    ASSERT_EQ(2, combined.GetKeyCount());
    EXPECT_EQ(Vector3f(0, 0, 6), combined.GetKey(1).value);
    // Then x with an extra key at 0.5: a key is added to the target and every key gets its x.
    x.AddKey(Key(0.5f, 10));
    CombineCurve(x, 0, combined);
    ASSERT_EQ(3, combined.GetKeyCount());
    EXPECT_EQ(10.0f, combined.GetKey(1).value.x);
    EXPECT_EQ(4.0f, combined.GetKey(2).value.x);
    EXPECT_EQ(6.0f, combined.GetKey(2).value.z);
    EXPECT_NEAR(z.EvaluateWithoutCache(0.5f), combined.GetKey(1).value.z, 1e-5f);
}

TEST(AnimationCurveUtility, EulerAndQuaternionCurves)
{
    AnimationCurve x = MakeCurve({ Key(0, 0), Key(1, 90) });
    AnimationCurve y = MakeCurve({ Key(0.5f, 30) });
    AnimationCurve z = MakeCurve({ Key(0, 0), Key(2, 0) });
    AnimationCurveQuat q;
    EulerToQuaternionCurve(x, y, z, q);
    EXPECT_EQ((std::vector<float> { 0.0f, 0.5f, 1.0f, 2.0f }),
        (std::vector<float> { q.GetKey(0).time, q.GetKey(1).time, q.GetKey(2).time, q.GetKey(3).time }));
    ASSERT_EQ(4, q.GetKeyCount());
    Quaternionf expected = EulerToQuaternion(Vector3f(90, 30, 0) * kDeg2Rad);
    EXPECT_TRUE(CompareApproximately(expected, q.GetKey(2).value, 1e-5f));
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(Dot(q.GetKey(i - 1).value, q.GetKey(i).value), 0.0f);

    // A half turn about Y: the tangents stay within half a turn of the key angles.
    AnimationCurveQuat turn;
    KeyframeTpl<Quaternionf> k0(0, Quaternionf::identity()),
        k1(1, AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI * 0.999f));
    turn.AddKey(k0);
    turn.AddKey(k1);
    RecalculateSplineSlopeT(turn, 0, 0.0f);
    RecalculateSplineSlopeT(turn, 1, 0.0f);
    AnimationCurve ex, ey, ez;
    AnimationCurve* euler[3] = { &ex, &ey, &ez };
    QuaternionCurveToEulerCurve(turn, euler);
    ASSERT_EQ(2, ey.GetKeyCount());
    EXPECT_NEAR(179.82f, ey.GetKey(1).value, 0.01f);
    EXPECT_LT(std::fabs(ey.GetKey(1).inSlope / 3.0f), 180.0f);
    EXPECT_LT(std::fabs(ey.GetKey(0).outSlope / 3.0f), 180.0f);
    EXPECT_GT(ey.GetKey(0).outSlope, 0.0f);
}

TEST(AnimationCurveUtility, QuaternionContinuity)
{
    AnimationCurveQuat curve;
    Quaternionf a = AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.1f);
    Quaternionf b = -AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.3f);
    KeyframeTpl<Quaternionf> k0(0, a), k1(1, b);
    k1.inSlope = Quaternionf(1, 2, 3, 4);
    curve.AddKey(k0);
    curve.AddKey(k1);
    EnsureQuaternionContinuityPreserveSlope(curve);
    // prev starts at the last key's value, so key 0 flips towards it, and key 1 then stays.
    EXPECT_EQ(-a, curve.GetKey(0).value);
    EXPECT_EQ(b, curve.GetKey(1).value);

    AnimationCurve x = MakeCurve({ Key(0, a.x), Key(1, -a.x) });
    AnimationCurve y = MakeCurve({ Key(0, a.y), Key(1, -a.y) });
    AnimationCurve z = MakeCurve({ Key(0, a.z), Key(1, -a.z) });
    AnimationCurve w = MakeCurve({ Key(0, a.w), Key(1, -a.w) });
    EnsureQuaternionContinuity(&x, &y, &z, &w);
    EXPECT_EQ(-a.w, w.GetKey(0).value);
    EXPECT_EQ(-a.w, w.GetKey(1).value);
    EnsureQuaternionContinuity(&x, &y, &z, nullptr); // refused without a curve

    // The loop frame flips only the last key, towards the key before it.
    AnimationCurveQuat loop;
    loop.AddKey(KeyframeTpl<Quaternionf>(0, a));
    loop.AddKey(KeyframeTpl<Quaternionf>(1, AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.2f)));
    loop.AddKey(KeyframeTpl<Quaternionf>(2, -a));
    EnsureQuaternionContinuityLoopFrame(loop);
    EXPECT_EQ(a, loop.GetKey(0).value);
    EXPECT_EQ(a, loop.GetKey(2).value);
}
