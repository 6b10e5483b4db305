#include "Runtime/Core/Math/AnimationCurve.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"
#include "Tests/Runtime/Core/Math/RecordingTransfer.h"

#include <gtest/gtest.h>

static const float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EmptyAndSingleKeyCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(0.0f, empty.Evaluate(0.5f));
    EXPECT_EQ(kInf, empty.GetRange().first);
    EXPECT_EQ(-kInf, empty.GetRange().second);
    EXPECT_EQ(-1, empty.FindIndex(0.0f));

    AnimationCurve single = MakeCurve({ Key(1, 7, 0, 0) });
    for (float t : { -100.0f, 1.0f, 5.0f })
        EXPECT_EQ(7.0f, single.Evaluate(t));
    EXPECT_EQ(kInf, single.GetCache().time); // no cache written
}

TEST(AnimationCurve, LinearSegmentAndStep)
{
    AnimationCurve linear = MakeCurve({ Key(0, 0, 1, 1), Key(1, 1, 1, 1) });
    for (float t : { 0.0f, 0.25f, 0.5f, 0.75f })
    {
        EXPECT_NEAR(t, linear.Evaluate(t), 1e-6f) << t;
        EXPECT_NEAR(t, linear.EvaluateWithoutCache(t), 1e-6f) << t;
    }

    AnimationCurve stepped = MakeCurve({ Key(0, 0, 1, kInf), Key(1, 1, 1, 1) });
    for (float t : { 0.0f, 0.3f, 0.999f })
    {
        EXPECT_EQ(0.0f, stepped.Evaluate(t)) << t;
        EXPECT_EQ(0.0f, stepped.EvaluateWithoutCache(t)) << t;
    }
    EXPECT_EQ(1.0f, stepped.Evaluate(1.0f));
}

TEST(AnimationCurve, WrapModesOverTimes)
{
    struct Case
    {
        int preMode, postMode;
        float t;
        float expected;
    };
    // Keys (0, 0) and (1, 1) with slopes 1: the curve is the identity on [0, 1].
    const Case cases[] = {
        { kWrapModeClampForever, kWrapModeClampForever, -3.0f, 0.0f },
        { kWrapModeClampForever, kWrapModeClampForever, 1.5f, 1.0f },
        { kWrapModeOnce, kWrapModeOnce, 7.0f, 1.0f },
        { kWrapModeLoop, kWrapModeLoop, 1.25f, 0.25f },
        { kWrapModeLoop, kWrapModeLoop, 3.75f, 0.75f },
        { kWrapModeLoop, kWrapModeLoop, -0.25f, 0.75f },
        { kWrapModeLoop, kWrapModeLoop, -2.5f, 0.5f },
        { kWrapModePingPong, kWrapModePingPong, 1.25f, 0.75f },
        { kWrapModePingPong, kWrapModePingPong, 2.25f, 0.25f },
        { kWrapModePingPong, kWrapModePingPong, -0.25f, 0.25f },
        { kWrapModeDefault, kWrapModeDefault, 1.25f, 0.25f }, // default repeats
        { kWrapModeDefault, kWrapModeDefault, -0.75f, 0.25f },
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({ Key(0, 0, 1, 1), Key(1, 1, 1, 1) });
        curve.SetPreInfinity(c.preMode);
        curve.SetPostInfinity(c.postMode);
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t), 1e-5f) << c.preMode << " t=" << c.t;
        EXPECT_NEAR(c.expected, curve.EvaluateWithoutCache(c.t), 1e-5f) << c.preMode << " t=" << c.t;
        // Evaluated again from the cache.
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t), 1e-5f) << c.preMode << " t=" << c.t;
    }
}

TEST(AnimationCurve, WrapModeValuesReadBack)
{
    struct Case
    {
        int set, internal, readBack;
    };
    const Case cases[] = { { 0, 3, 0 }, { 1, 2, 8 }, { 2, 1, 2 }, { 4, 0, 4 }, { 8, 2, 8 }, { 5, 2, 8 }, { -1, 2, 8 } };
    for (const Case& c : cases)
    {
        AnimationCurve curve;
        curve.SetPostInfinity(c.set);
        EXPECT_EQ(c.internal, curve.GetPostInfinityInternal()) << c.set;
        EXPECT_EQ(c.readBack, curve.GetPostInfinity()) << c.set;
        curve.SetPreInfinity(c.set);
        EXPECT_EQ(c.readBack, curve.GetPreInfinity()) << c.set;
    }
}

TEST(AnimationCurve, CachedEvaluationMatchesUncached)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0, 0, 2), Key(0.5f, 1, -1, 3), Key(1.5f, -2, 0.5f, 0.5f),
        Key(2, 4, 1, -4), Key(3, 0, 0, 0), Key(4.5f, 1, 2, 2) });
    curve.SetPreInfinity(kWrapModeLoop);
    curve.SetPostInfinity(kWrapModePingPong);
    // Forward in small steps, then jumps both ways, out of range on both sides.
    for (float t = -2.0f; t < 7.0f; t += 0.0625f)
        EXPECT_NEAR(curve.EvaluateWithoutCache(t), curve.Evaluate(t), 1e-4f) << t;
    for (float t : { 4.0f, 0.1f, 3.9f, 1.6f, 1.55f, 0.0f, 4.5f, -1.0f, 2.0f })
        EXPECT_NEAR(curve.EvaluateWithoutCache(t), curve.Evaluate(t), 1e-4f) << t;

    AnimationCurve clamped = curve;
    clamped.SetPreInfinity(kWrapModeClampForever);
    clamped.SetPostInfinity(kWrapModeClampForever);
    for (float t = -1.0f; t < 6.0f; t += 0.125f)
    {
        EXPECT_NEAR(clamped.EvaluateWithoutCache(t), clamped.Evaluate(t), 1e-4f) << t;
        EXPECT_NEAR(clamped.EvaluateWithoutCache(t), clamped.EvaluateClamp(t), 1e-4f) << t;
    }
}

TEST(AnimationCurve, CacheRangesFollowTheEvaluatedSegment)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0, 1, 1), Key(1, 1, 1, 1), Key(2, 0, 0, 0) });
    curve.Evaluate(0.5f);
    EXPECT_EQ(0, curve.GetCache().index);
    EXPECT_EQ(0.0f, curve.GetCache().time);
    EXPECT_EQ(1.0f, curve.GetCache().timeEnd);

    // Clamp before the first key: the cache serves [t - 1000, first).
    curve.Evaluate(-5.0f);
    EXPECT_EQ(-1005.0f, curve.GetCache().time);
    EXPECT_EQ(0.0f, curve.GetCache().timeEnd);

    // Loop after the last key: the validity range is shifted by the wrap offset.
    curve.SetPostInfinity(kWrapModeLoop);
    curve.Evaluate(2.5f);
    EXPECT_EQ(2.0f, curve.GetCache().time);
    EXPECT_EQ(3.0f, curve.GetCache().timeEnd);
    EXPECT_NEAR(0.5f, curve.Evaluate(2.5f), 1e-6f);
    curve.Evaluate(4.5f); // one period later misses and recomputes
    EXPECT_EQ(4.0f, curve.GetCache().time);

    // Key edits invalidate both caches.
    curve.EvaluateClamp(0.5f);
    curve.AddKey(Key(5, 0, 0, 0));
    EXPECT_EQ(kInf, curve.GetCache().time);
    EXPECT_EQ(kInf, curve.GetClampCache().time);
}

TEST(AnimationCurve, NarrowSegmentWidthIsRaisedOnlyInTheCachedPath)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0, 0, 0), Key(1e-6f, 1, 0, 0) });
    float t = 0.5e-6f;
    EXPECT_NEAR(0.5f, curve.EvaluateWithoutCache(t), 1e-3f);
    EXPECT_LT(curve.Evaluate(t), 0.01f); // the cubic spans 0.0001, so this early it is still near 0
}

TEST(AnimationCurve, EvaluateClampAtAndPastTheLastKey)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0, 0, 0), Key(1, 2, 0, 0) });
    EXPECT_EQ(2.0f, curve.EvaluateClamp(1.0f));
    EXPECT_EQ(1.0f, curve.GetClampCache().time); // found by the segment search (a zero-width segment at key 1)
    EXPECT_EQ(1.0f, curve.GetClampCache().timeEnd);
    EXPECT_EQ(2.0f, curve.EvaluateClamp(3.0f));
    EXPECT_EQ(kInf, curve.GetClampCache().timeEnd);
    EXPECT_EQ(0.0f, curve.EvaluateClamp(-3.0f));
    EXPECT_EQ(kInf, curve.GetCache().time); // the main cache is untouched
}

TEST(AnimationCurve, AddKeyKeepsTimesStrictlyIncreasing)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.AddKey(Key(1, 1, 0, 0)));
    EXPECT_EQ(0, curve.AddKey(Key(0, 0, 0, 0)));
    EXPECT_EQ(2, curve.AddKey(Key(2, 0, 0, 0)));
    curve.Evaluate(0.5f);
    EXPECT_EQ(-1, curve.AddKey(Key(1, 5, 0, 0)));
    EXPECT_EQ(-1, curve.AddKey(Key(std::numeric_limits<float>::quiet_NaN(), 5, 0, 0)));
    EXPECT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(1.0f, curve.GetKey(1).value);
    EXPECT_EQ(kInf, curve.GetCache().time);

    curve.RemoveKeys(0, 2);
    ASSERT_EQ(1, curve.GetKeyCount());
    EXPECT_EQ(2.0f, curve.GetKey(0).time);
}

TEST(AnimationCurve, StripInvalidKeysLooksOnlyAtTimeAndValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AnimationCurve curve
        = MakeCurve({ Key(0, 0, kInf, -kInf), Key(1, nan, 0, 0), Key(kInf, 1, 0, 0), Key(2, 2, nan, 0) });
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(2.0f, curve.GetKey(1).time);
}

TEST(AnimationCurve, FindIndex)
{
    AnimationCurve curve = MakeCurve(
        { Key(0, 0, 0, 0), Key(1, 0, 0, 0), Key(2, 0, 0, 0), Key(3, 0, 0, 0), Key(4, 0, 0, 0), Key(5, 0, 0, 0) });
    struct Case
    {
        float t;
        int index;
    };
    const Case cases[]
        = { { 0.0f, -1 }, { 5.0f, -1 }, { -1.0f, -1 }, { 0.5f, 0 }, { 1.0f, 0 }, { 1.5f, 1 }, { 4.9f, 4 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, curve.FindIndex(c.t)) << c.t;

    // The cached search starts at the hint and agrees with the plain search inside the range.
    AnimationCurve::Cache cache;
    for (int hint = 0; hint < 6; ++hint)
    {
        cache.index = hint;
        for (float t : { 0.5f, 1.5f, 2.5f, 3.5f, 4.5f })
            EXPECT_EQ(curve.FindIndex(t), curve.FindIndex(cache, t)) << hint << " " << t;
    }

    int left = -1, right = -1;
    cache.index = 2;
    curve.FindIndexForSampling(cache, 3.0f, left, right);
    EXPECT_EQ(3, left);
    EXPECT_EQ(4, right);
    cache.index = 100; // a stale hint is ignored
    curve.FindIndexForSampling(cache, 5.0f, left, right);
    EXPECT_EQ(5, left);
    EXPECT_EQ(5, right);
}

TEST(AnimationCurveVec3, StepsPerComponent)
{
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> a(0, Vector3f(0, 0, 0)), b(1, Vector3f(1, 1, 1));
    a.outSlope = Vector3f(kInf, 1, 1);
    b.inSlope = Vector3f(1, 1, 1);
    curve.AddKey(a);
    curve.AddKey(b);
    Vector3f v = curve.Evaluate(0.5f);
    EXPECT_EQ(0.0f, v.x);
    EXPECT_NEAR(0.5f, v.y, 1e-6f);
    EXPECT_EQ(v, curve.EvaluateWithoutCache(0.5f));
}

TEST(AnimationCurveQuat, StepsAsAWholeAndIsNotNormalised)
{
    AnimationCurveQuat curve;
    KeyframeTpl<Quaternionf> a(0, Quaternionf(0, 0, 0, 1)), b(1, Quaternionf(1, 0, 0, 0));
    curve.AddKey(a);
    curve.AddKey(b);
    Quaternionf mid = curve.Evaluate(0.5f);
    EXPECT_NEAR(0.5f, mid.x, 1e-6f);
    EXPECT_NEAR(0.5f, mid.w, 1e-6f); // length 0.707: not normalised

    curve.GetKey(0).outSlope.z = kInf;
    curve.InvalidateCache();
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), curve.Evaluate(0.5f));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), curve.EvaluateWithoutCache(0.5f));
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), KeyframeTpl<Quaternionf>().value);
}

TEST(AnimationCurve, EqualityAndInterpolation)
{
    AnimationCurve a = MakeCurve({ Key(0, 0, 1, 1), Key(1, 1, 1, 1) });
    AnimationCurve b = a;
    EXPECT_TRUE(a == b);
    b.SetRotationOrder(math::kOrderXYZ);
    EXPECT_FALSE(a == b);
    AnimationCurve c = a;
    c.GetKey(1).inSlope = 2;
    EXPECT_FALSE(a == c);

    EXPECT_EQ(0.5f, HermiteInterpolate(0.5f, 0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(3.0f, InterpolateKeyframe(Key(1, 3, 0, 9), Key(1, 5, 9, 0), 1.0f)); // zero width: the left value
    EXPECT_NEAR(0.5f, InterpolateKeyframe(Key(0, 0, 0.5f, 0.5f), Key(2, 1, 0.5f, 0.5f), 1.0f), 1e-6f);
}

namespace
{
// Records curve fields; arrays as a count followed by their elements.
struct CurveRecorder : RecordingTransfer
{
    bool reading = false;
    bool IsReading() const { return reading; }

    template<class T>
    void Transfer(T& value, const char* name)
    {
        fields.push_back(name);
        if constexpr (std::is_same<T, AnimationCurve::KeyframeContainer>::value)
        {
            fields.push_back("size");
            for (size_t i = 0; i < value.size(); ++i)
                Transfer(value[i], "data");
        }
        else if constexpr (std::is_class<T>::value)
            value.Transfer(*this);
    }
};
} // namespace

TEST(AnimationCurve, SerializedFieldNamesAndCacheAfterRead)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0, 1, 1) });
    CurveRecorder writer;
    curve.Transfer(writer);
    EXPECT_EQ(2, writer.version);
    EXPECT_EQ((std::vector<std::string> { "m_Curve", "size", "data", "time", "value", "inSlope", "outSlope",
                  "m_PreInfinity", "m_PostInfinity", "m_RotationOrder" }),
        writer.fields);

    AnimationCurve two = MakeCurve({ Key(0, 0, 1, 1), Key(1, 1, 1, 1) });
    two.Evaluate(0.5f);
    CurveRecorder reader;
    reader.reading = true;
    two.Transfer(reader);
    EXPECT_EQ(kInf, two.GetCache().time);
    EXPECT_EQ(std::string("AnimationCurve"), AnimationCurve::GetTypeString());
    EXPECT_EQ(std::string("Keyframe"), Keyframe::GetTypeString());
}
