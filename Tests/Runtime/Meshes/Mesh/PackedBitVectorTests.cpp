#include "Runtime/Meshes/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Meshes/Mesh/PackedBitVector.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MeshTestSupport;

namespace
{
struct PackedCurve
{
    VeltoStr path;
    AnimationCurveQuat curve;
};

AnimationCurveQuat::Keyframe QuatKey(float time, Quaternionf value, Quaternionf in, Quaternionf out)
{
    AnimationCurveQuat::Keyframe key(time, value);
    key.inSlope = in;
    key.outSlope = out;
    return key;
}
} // namespace

TEST(PackedIntVectorTest, WidthFitsTheLargestValueAndBitsRunAcrossBytes)
{
    PackedIntVector packed;
    const uint32_t threeBits[] = { 1, 2, 7 };
    packed.PackInts(threeBits, 3);
    EXPECT_EQ(3, packed.GetBitSize());
    ASSERT_EQ(2u, packed.GetData().size());
    EXPECT_EQ(0xD1, packed.GetData()[0]);
    uint32_t out[3] = {};
    EXPECT_TRUE(packed.UnpackInts(out));
    EXPECT_EQ(7u, out[2]);

    const uint32_t zeros[] = { 0, 0 };
    packed.PackInts(zeros, 2);
    EXPECT_EQ(0, packed.GetBitSize());
    EXPECT_EQ(0u, packed.GetData().size());
    const uint16_t fiveAndOne[] = { 5, 1 };
    packed.PackInts(fiveAndOne, 2);
    EXPECT_EQ(3, packed.GetBitSize());
}

TEST(PackedFloatVectorTest, QuantizesOverTheRange)
{
    PackedFloatVector packed;
    const float values[] = { 0.0f, 0.5f, 1.0f };
    packed.PackFloats(values, 1, 4, 3, 2, false);
    ASSERT_EQ(1u, packed.GetData().size());
    EXPECT_EQ(0 | (2 << 2) | (3 << 4), packed.GetData()[0]);
    float out[3] = {};
    EXPECT_TRUE(packed.UnpackFloats(out, 1, 4));
    EXPECT_FLOAT_EQ(0.0f, out[0]);
    EXPECT_FLOAT_EQ(0.6666667f, out[1]);
    EXPECT_FLOAT_EQ(1.0f, out[2]);

    const float same[] = { 4.5f, 4.5f };
    packed.PackFloats(same, 1, 4, 2, 12, false);
    EXPECT_EQ(0, packed.GetBitSize());
    EXPECT_EQ(0u, packed.GetData().size());
    EXPECT_TRUE(packed.UnpackFloats(out, 1, 4));
    EXPECT_EQ(4.5f, out[1]);
}

TEST(PackedFloatVectorTest, AdjustedWidthFollowsTheRange)
{
    PackedFloatVector packed;
    const float wide[] = { 0.0f, 1000.0f };
    packed.PackFloats(wide, 1, 4, 2, 8, true);
    EXPECT_EQ(18, packed.GetBitSize());
    const float narrow[] = { 0.0f, 0.25f };
    packed.PackFloats(narrow, 1, 4, 2, 8, true);
    EXPECT_EQ(6, packed.GetBitSize());
}

TEST(PackedFloatVectorTest, ChunksReadAndWriteInterleavedData)
{
    const float interleaved[] = { 1, 2, 99, 3, 4, 99 };
    PackedFloatVector packed;
    packed.PackFloats(interleaved, 2, 12, 2, 16, false);
    EXPECT_EQ(4u, packed.Count());
    float out[6] = { 7, 7, 7, 7, 7, 7 };
    EXPECT_TRUE(packed.UnpackFloats(out, 2, 12));
    EXPECT_NEAR(3.0f, out[3], 1e-3f);
    EXPECT_EQ(7.0f, out[2]) << "the gap between chunks is left alone";
    float second[2] = {};
    EXPECT_TRUE(packed.UnpackFloats(second, 2, 8, 2, 1));
    EXPECT_NEAR(4.0f, second[1], 1e-3f);
}

TEST(PackedBitVectorTest, CountsPastTheStoredBitsStopTheUnpack)
{
    PackedIntVector ints;
    const uint32_t values[] = { 3, 1, 2, 3 };
    ints.PackInts(values, 4);
    dynamic_array<uint8_t> bytes = WriteStream<false>(ints);
    bytes[0] = 200; // m_NumItems
    PackedIntVector corrupt;
    ASSERT_TRUE(ReadStream<false>(corrupt, bytes));
    dynamic_array<uint32_t> out(kMemTempAlloc);
    out.resize_initialized(200, 0xABCD);
    EXPECT_FALSE(corrupt.UnpackInts(out.data()));
    EXPECT_EQ(3u, out[3]);
    EXPECT_EQ(0xABCDu, out[4]);

    PackedFloatVector floats;
    const float fl[] = { 0, 1, 2 };
    floats.PackFloats(fl, 1, 4, 3, 7, false);
    float few[2] = {};
    EXPECT_TRUE(floats.UnpackFloats(few, 1, 4, 1, 2));
    float many[8] = {};
    EXPECT_FALSE(floats.UnpackFloats(many, 1, 4, 0, 8)) << "more chunks than stored values";
}

// Every width from 1 to 32 bits, so fields start at every bit offset and span one to five bytes.
TEST(PackedIntVectorTest, EveryWidthRoundTripsAtEveryBitOffset)
{
    for (int bits = 1; bits <= 32; ++bits)
    {
        const uint32_t largest = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
        uint32_t values[19];
        for (uint32_t i = 0; i < 19; ++i)
            values[i] = (0x9E3779B9u * (i + 1)) & largest;
        values[7] = largest;
        PackedIntVector packed;
        packed.PackInts(values, 19);
        ASSERT_EQ(bits, packed.GetBitSize());
        ASSERT_EQ((19u * bits + 7) / 8, packed.GetData().size()) << bits << " bits";
        uint32_t out[19] = {};
        ASSERT_TRUE(packed.UnpackInts(out)) << bits << " bits";
        for (int i = 0; i < 19; ++i)
            ASSERT_EQ(values[i], out[i]) << bits << " bits, value " << i;
    }
}

TEST(PackedFloatVectorTest, StoredWidthsAboveThirtyTwoBitsAreRefused)
{
    PackedFloatVector packed;
    const float values[] = { 0.0f, 0.25f, 1.0f };
    packed.PackFloats(values, 1, 4, 3, 32, false);
    float out[3] = {};
    ASSERT_TRUE(packed.UnpackFloats(out, 1, 4));
    EXPECT_EQ(0.25f, out[1]);

    dynamic_array<uint8_t> bytes = WriteStream<false>(packed);
    ASSERT_EQ(32, bytes[bytes.size() - 4]); // m_BitSize, before its padding
    bytes[bytes.size() - 4] = 40;
    PackedFloatVector corrupt;
    ASSERT_TRUE(ReadStream<false>(corrupt, bytes));
    EXPECT_FALSE(corrupt.UnpackFloats(out, 1, 4, 0, 1)) << "the data holds one 40-bit field";
}

TEST(PackedQuatVectorTest, LargestComponentIsRebuiltWithItsSign)
{
    const float h = std::sqrt(0.5f);
    const Quaternionf quats[] = { Quaternionf(h, 0.0f, 0.0f, h), Quaternionf(0.1f, -0.9f, 0.3f, 0.3f) };
    PackedQuatVector packed;
    packed.PackQuats(quats, 2);
    ASSERT_EQ(8u, packed.GetData().size());
    EXPECT_EQ(0u, packed.GetData()[0] & 7u) << "ties omit the earlier component";
    Quaternionf out[2];
    EXPECT_TRUE(packed.UnpackQuats(out));
    EXPECT_NEAR(h, out[0].x, 2e-3f);
    EXPECT_NEAR(h, out[0].w, 2e-3f);
    EXPECT_LT(out[1].y, -0.85f);
    EXPECT_NEAR(0.3f, out[1].z, 4e-3f);
}

TEST(PackedBitVectorTest, RoundTripsThroughEveryReader)
{
    PackedFloatVector packed;
    const float values[] = { -1.0f, 0.25f, 3.0f };
    packed.PackFloats(values, 1, 4, 3, 11, false);
    const dynamic_array<uint8_t> stored = WriteStream<false>(packed);
    PackedFloatVector big;
    ASSERT_TRUE(ReadStream<true>(big, WriteStream<true>(packed)));
    EXPECT_TRUE(SameBytes(stored, WriteStream<false>(big)));
    PackedFloatVector safe;
    ReadSafe(packed, stored, safe);
    EXPECT_TRUE(SameBytes(stored, WriteStream<false>(safe)));
}

TEST(CompressedAnimationCurveTest, KeysComeBackFromZeroWithTheirSlopes)
{
    const Quaternionf id = Quaternionf::identity();
    const Quaternionf slope(0.5f, 0.0f, 0.0f, 0.0f);
    PackedCurve source;
    source.path = "Root/Arm";
    source.curve.AddKey(QuatKey(-1.0f, id, slope, slope));
    source.curve.AddKey(QuatKey(1.0f, id, slope, slope));
    source.curve.SetPostInfinity(2);

    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve(source);
    EXPECT_EQ(8u, compressed.GetSlopes().Count()) << "equal slopes keep 4 values per key";
    PackedCurve back;
    compressed.DecompressQuatCurve(back);
    ASSERT_EQ(2, back.curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, back.curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(2.0f, back.curve.GetKey(1).time);
    EXPECT_NEAR(0.5f, back.curve.GetKey(1).outSlope.x, 0.02f);
    EXPECT_EQ(2, back.curve.GetPostInfinity());
    EXPECT_EQ(source.path, back.path);

    source.curve.GetKey(1).outSlope = Quaternionf(0.0f, -0.5f, 0.0f, 0.0f);
    compressed.CompressQuatCurve(source);
    EXPECT_EQ(16u, compressed.GetSlopes().Count()) << "one differing key makes every key keep 8";
    compressed.DecompressQuatCurve(back);
    EXPECT_NEAR(-0.5f, back.curve.GetKey(1).outSlope.y, 0.02f);
    EXPECT_NEAR(0.5f, back.curve.GetKey(1).inSlope.x, 0.02f);
}

TEST(CompressedAnimationCurveTest, CountsTheDataCannotHoldAreRefused)
{
    PackedCurve source;
    source.curve.AddKey(QuatKey(0.0f, Quaternionf::identity(), Quaternionf::identity(), Quaternionf::identity()));
    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve(source);
    dynamic_array<uint8_t> bytes = WriteStream<false>(compressed);
    // m_Path is empty (4 bytes of length); m_Times' count follows.
    bytes[4] = 0xFF;
    bytes[5] = 0xFF;
    bytes[6] = 0xFF;
    CompressedAnimationCurve corrupt;
    ASSERT_TRUE(ReadStream<false>(corrupt, bytes));
    PackedCurve back;
    ConsoleCapture console;
    corrupt.DecompressQuatCurve(back);
    EXPECT_TRUE(console.Logged("Corrupt compressed animation curve"));
    EXPECT_EQ(0, back.curve.GetKeyCount());
}

TEST(CompressedAnimationCurveTest, AStoredSlopeCountBeyondTheKeysSizesNothing)
{
    PackedCurve source;
    const Quaternionf slope(0.25f, 0.0f, 0.0f, 0.0f);
    source.curve.AddKey(QuatKey(0.0f, Quaternionf::identity(), slope, slope));
    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve(source);
    dynamic_array<uint8_t> bytes = WriteStream<false>(compressed);
    // The slopes are the last vector, before the two infinities: count, range, start, the data's
    // length and bytes (to 4), the bit size (to 4).
    const size_t dataLength = compressed.GetSlopes().GetData().size();
    const size_t bitSizeAt = bytes.size() - 8 - 4;
    const size_t countAt = bitSizeAt - ((dataLength + 3) & ~size_t(3)) - 16;
    uint32_t storedCount;
    memcpy(&storedCount, bytes.data() + countAt, 4);
    ASSERT_EQ(4u, storedCount);
    // At zero bits a value takes no data, so nothing in the data bounds a count of two billion.
    const uint32_t huge = 0x7FFFFFF0;
    memcpy(bytes.data() + countAt, &huge, 4);
    bytes[bitSizeAt] = 0;
    CompressedAnimationCurve corrupt;
    ASSERT_TRUE(ReadStream<false>(corrupt, bytes));
    PackedCurve back;
    corrupt.DecompressQuatCurve(back);
    ASSERT_EQ(1, back.curve.GetKeyCount());
    EXPECT_TRUE(std::isfinite(back.curve.GetKey(0).inSlope.x));
}
