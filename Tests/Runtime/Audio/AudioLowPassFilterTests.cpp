#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Tests/Runtime/Audio/AudioSceneTestSupport.h"

namespace
{
class AudioLowPassFilterTest : public AudioSceneFixture
{
};
} // namespace

TEST_F(AudioLowPassFilterTest, AnEmptyLowPassCurveTakesOneKeyAndCutoffsMapToLevels)
{
    AudioLowPassFilter& filter = LooseComponent<AudioLowPassFilter>();
    EXPECT_EQ(0, filter.GetCustomLowpassLevelCurve().GetKeyCount());
    filter.CheckConsistency();
    ASSERT_EQ(1, filter.GetCustomLowpassLevelCurve().GetKeyCount());
    EXPECT_EQ(0.0f, filter.GetCustomLowpassLevelCurve().GetKey(0).time);
    EXPECT_FLOAT_EQ(0.77272725f, filter.GetCustomLowpassLevelCurve().GetKey(0).value);
    EXPECT_NEAR(5008.0f, filter.GetCutoffFrequency(), 1.0f);

    struct Case
    {
        float frequency;
        float level;
    };
    const Case cases[]
        = { { 22000.0f, 0.0f }, { 5.0f, 1.0f }, { 10.0f, 1.0f }, { 30000.0f, 0.0f }, { 11005.0f, 0.5f } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.frequency);
        filter.SetCutoffFrequency(row.frequency);
        ASSERT_EQ(1, filter.GetCustomLowpassLevelCurve().GetKeyCount());
        EXPECT_FLOAT_EQ(row.level, filter.GetCustomLowpassLevelCurve().GetKey(0).value);
    }
}

TEST_F(AudioLowPassFilterTest, ACustomLowPassCurveIsRescaledToEndAtOneOnlyWhenItDiffers)
{
    AudioLowPassFilter& filter = LooseComponent<AudioLowPassFilter>();
    AnimationCurve curve;
    AnimationCurve::Keyframe keys[2] = { AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(50.0f, 1.0f) };
    curve.Assign(keys, keys + 2);
    filter.SetCustomLowpassLevelCurve(curve);
    ASSERT_EQ(2, filter.GetCustomLowpassLevelCurve().GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, filter.GetCustomLowpassLevelCurve().GetKey(1).time);
    // The stored curve handed back is equal: nothing is scaled again.
    AnimationCurve stored = filter.GetCustomLowpassLevelCurve();
    filter.SetCustomLowpassLevelCurve(stored);
    EXPECT_FLOAT_EQ(1.0f, filter.GetCustomLowpassLevelCurve().GetKey(1).time);

    AnimationCurve* copy = filter.GetCustomLowpassLevelCurveCopy();
    EXPECT_TRUE(*copy == filter.GetCustomLowpassLevelCurve());
    VELTO_DELETE(copy, kMemAudio);
}
