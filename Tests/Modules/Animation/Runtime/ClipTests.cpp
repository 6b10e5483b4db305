#include "Modules/Animation/Runtime/Clip.h"
#include "Modules/Animation/Runtime/ClipBuilder.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvora::animation;

class ClipSamplingTest : public HumanoidRecordTest
{
protected:
    void TearDown() override
    {
        DestroyClipMemory(m_Memory, m_Allocator);
        DestroyClipOutput(m_Output, m_Allocator);
        DestroyClip(m_Clip, m_Allocator);
        HumanoidRecordTest::TearDown();
    }

    // A clip whose streamed part holds the curves the builder function adds.
    template<typename Fn>
    void BuildStreamed(uint32_t curveCount, Fn addCurves)
    {
        StreamedClipBuilder* builder = CreateStreamedClipBuilder(curveCount, 16);
        addCurves(builder);
        m_Clip = CreateClipSimple(m_Allocator);
        CreateStreamClipConstant(builder, m_Clip->m_StreamedClip, m_Allocator);
        DestroyStreamedClipBuilder(builder);
        m_Memory = CreateClipMemory(m_Clip, m_Allocator);
        m_Output = CreateClipOutput(m_Clip, m_Allocator);
    }
    float Sample(float time, int index = 0)
    {
        return SampleClipAtIndex(m_Clip->m_StreamedClip, m_Memory->m_StreamedClipCache, index, time);
    }
    // The blocks of the stream as (time, key count).
    std::vector<std::pair<float, uint32_t>> Blocks() const
    {
        std::vector<std::pair<float, uint32_t>> blocks;
        const uint32_t* words = m_Clip->m_StreamedClip.data.Get();
        for (uint32_t at = 0; at < m_Clip->m_StreamedClip.dataSize;)
        {
            CurveTimeData header;
            std::memcpy(&header, words + at, sizeof(header));
            blocks.push_back({ header.time, header.count });
            at += 2 + header.count * 5;
        }
        return blocks;
    }

    Clip* m_Clip = nullptr;
    ClipMemory* m_Memory = nullptr;
    ClipOutput* m_Output = nullptr;
};

TEST_F(ClipSamplingTest, OneKeyHoldsItsValueEverywhere)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(2.0f, 5.0f));
    BuildStreamed(1, [&](StreamedClipBuilder* builder) { AddCurveToStreamedClip(builder, 0, curve); });
    const float lowest = -std::numeric_limits<float>::max();
    const std::vector<std::pair<float, uint32_t>> expected { { lowest, 1u }, { 2.0f, 1u },
        { std::numeric_limits<float>::infinity(), 0u } };
    EXPECT_EQ(expected, Blocks());
    for (float t : { -100.0f, 0.0f, 2.0f, 3.5f, 1e6f })
        EXPECT_EQ(5.0f, Sample(t)) << t;
}

TEST_F(ClipSamplingTest, StreamedCubicsFollowTheCurveAndSharedTimesShareABlock)
{
    AnimationCurve rising;
    Keyframe a(0.0f, 0.0f), b(1.0f, 2.0f), c(2.0f, 1.0f);
    a.outSlope = 1.0f;
    b.inSlope = 3.0f;
    b.outSlope = -0.5f;
    c.inSlope = 0.25f;
    rising.AddKey(a);
    rising.AddKey(b);
    rising.AddKey(c);
    AnimationCurve other;
    other.AddKey(Keyframe(1.0f, 7.0f));
    other.AddKey(Keyframe(-std::numeric_limits<float>::max(), 6.0f));
    BuildStreamed(2,
        [&](StreamedClipBuilder* builder)
        {
            AddCurveToStreamedClip(builder, 0, rising);
            AddCurveToStreamedClip(builder, 1, other);
        });
    // other starts at the lowest float: no extra leading key. Its key at 1 shares rising's block.
    const float lowest = -std::numeric_limits<float>::max();
    const std::vector<std::pair<float, uint32_t>> expected { { lowest, 2u }, { 0.0f, 1u }, { 1.0f, 2u }, { 2.0f, 1u },
        { std::numeric_limits<float>::infinity(), 0u } };
    EXPECT_EQ(expected, Blocks());
    for (float t : { -1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 1.7f, 2.0f, 3.0f })
    {
        EXPECT_NEAR(rising.EvaluateClamp(t), Sample(t, 0), 1e-5) << t;
        EXPECT_EQ(t < 1.0f ? 6.0f : 7.0f, Sample(t, 1)) << t;
    }
}

TEST_F(ClipSamplingTest, IntegerCurvesStepAndBackwardSeeksRereadFromTheStart)
{
    const float times[] = { 0.0f, 1.0f, 2.0f };
    const int32_t values[] = { 0, 1, 2 };
    BuildStreamed(
        1, [&](StreamedClipBuilder* builder) { AddIntegerCurveToStreamedClip(builder, 0, times, values, 3); });
    struct Row
    {
        float time, value;
    };
    const Row rows[]
        = { { -5.0f, 0 }, { 0.5f, 0 }, { 0.999f, 0 }, { 1.0f, 1 }, { 1.999f, 1 }, { 2.0f, 2 }, { 9.0f, 2 } };
    for (const Row& row : rows)
        EXPECT_EQ(row.value, Sample(row.time)) << row.time;

    StreamedClipMemory& cache = m_Memory->m_StreamedClipCache;
    SeekClip(m_Clip->m_StreamedClip, cache, 1.0f);
    const uint32_t afterOne = cache.readByteOffset;
    EXPECT_EQ(2u * (8 + 20), afterOne) << "the blocks at the lowest float and at 1";
    SeekClip(m_Clip->m_StreamedClip, cache, 1.0f);
    EXPECT_EQ(afterOne, cache.readByteOffset) << "the same time reads nothing";
    SeekClip(m_Clip->m_StreamedClip, cache, 0.5f);
    EXPECT_EQ(1u * (8 + 20), cache.readByteOffset) << "an earlier time walks again from the first block";
    EXPECT_EQ(0.0f, EvaluateClipAtIndex(*m_Clip, ClipInput { 0.5f }, *m_Memory, 0));
}

TEST_F(ClipSamplingTest, AStreamCutShortStopsTheWalkAtItsEnd)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 3.0f));
    BuildStreamed(1, [&](StreamedClipBuilder* builder) { AddCurveToStreamedClip(builder, 0, curve); });
    // Drop the terminator and half of the last block, as a damaged file would.
    m_Clip->m_StreamedClip.dataSize -= 2 + 3;
    EXPECT_NEAR(2.0f, Sample(0.5f), 1e-6);
    Sample(5.0f);
    EXPECT_EQ(2u * (8 + 20), m_Memory->m_StreamedClipCache.readByteOffset) << "the partial block is not read";
}

TEST_F(ClipSamplingTest, DenseFrameCountsAndInterpolationAroundTheEnds)
{
    struct CountRow
    {
        float begin, end, rate;
        int frames;
    };
    const CountRow counts[]
        = { { 0.0f, 1.0f, 30.0f, 31 }, { 0.0f, 0.0f, 30.0f, 2 }, { 0.0f, 1.01f, 30.0f, 32 }, { 1.0f, 0.0f, 30.0f, 2 } };
    for (const CountRow& row : counts)
    {
        // Records holding offset pointers live in the arena with their targets.
        Clip* counted = CreateClipSimple(m_Allocator);
        DenseClip& dense = counted->m_DenseClip;
        CreateDenseClip(dense, 1, row.begin, row.end, row.rate, m_Allocator);
        EXPECT_EQ(row.frames, dense.m_FrameCount) << row.begin << " " << row.end;
        EXPECT_EQ(uint32_t(row.frames), dense.sampleCount);
        DestroyClip(counted, m_Allocator);
    }

    m_Clip = CreateClipSimple(m_Allocator);
    DenseClip& dense = m_Clip->m_DenseClip;
    const float rate = 10.0f, begin = 1.0f;
    CreateDenseClip(dense, 3, begin, 2.0f, rate, m_Allocator);
    AnimationCurveVec3 curve;
    curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0, 10, 4)));
    KeyframeTpl<Vector3f> end(2.0f, Vector3f(1, 20, 4));
    curve.AddKey(end);
    AddCurveToDenseClip(dense, 0, curve);
    const float a = dense.m_SampleArray[1], b = dense.m_SampleArray[4]; // y of frames 0 and 1
    EXPECT_EQ(10.0f, a);
    EXPECT_NEAR(a - 0.5f * (b - a), SampleClipAtIndex(dense, 1, begin - 0.5f / rate), 1e-5);
    EXPECT_EQ(a, SampleClipAtIndex(dense, 1, begin - 2.0f / rate));
    EXPECT_EQ(20.0f, SampleClipAtIndex(dense, 1, 5.0f));
    EXPECT_TRUE(std::isnan(SampleClipAtIndex(dense, 2, std::numeric_limits<float>::quiet_NaN())));
    float values[3];
    SampleClip(dense, 1.55f, values);
    EXPECT_NEAR(curve.EvaluateClamp(1.5f).y + 0.5f * (curve.EvaluateClamp(1.6f).y - curve.EvaluateClamp(1.5f).y),
        values[1], 1e-4);
}

TEST_F(ClipSamplingTest, EvaluateWritesStreamedDenseThenAsManyConstantsAsTheMemoryAsks)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    BuildStreamed(1, [&](StreamedClipBuilder* builder) { AddCurveToStreamedClip(builder, 0, curve); });
    CreateDenseClip(m_Clip->m_DenseClip, 1, 0.0f, 1.0f, 2.0f, m_Allocator);
    for (uint32_t i = 0; i < m_Clip->m_DenseClip.sampleCount; ++i)
        m_Clip->m_DenseClip.m_SampleArray[i] = 2.0f;
    CreateConstantClip(m_Clip->m_ConstantClip, 3, m_Allocator);
    for (uint32_t i = 0; i < 3; ++i)
        m_Clip->m_ConstantClip.data[i] = 3.0f + float(i);
    DestroyClipOutput(m_Output, m_Allocator);
    DestroyClipMemory(m_Memory, m_Allocator);
    m_Output = CreateClipOutput(m_Clip, m_Allocator);
    m_Memory = CreateClipMemory(m_Clip, 4, m_Allocator); // two constants of three
    ASSERT_EQ(5u, GetClipCurveCount(*m_Clip));
    for (uint32_t i = 0; i < 5; ++i)
        m_Output->m_Values[i] = -1.0f;
    EvaluateClip(*m_Clip, ClipInput { 0.25f }, *m_Memory, *m_Output);
    const float expected[] = { 1.0f, 2.0f, 3.0f, 4.0f, -1.0f };
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], m_Output->m_Values[i]) << i;
    EXPECT_EQ(5.0f, EvaluateClipAtIndex(*m_Clip, ClipInput { 0.25f }, *m_Memory, 4));
}
