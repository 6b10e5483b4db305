#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/GfxDevice/TransformVerticesStrided.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
Matrix4x4f SkewedMatrix()
{
    Matrix4x4f matrix;
    const float values[16]
        = { 0.8f, 0.1f, -0.3f, 0, -0.2f, 1.3f, 0.4f, 0, 0.35f, -0.6f, 0.9f, 0, 5.25f, -1.5f, 0.125f, 1 };
    memcpy(matrix.m_Data, values, sizeof(values));
    return matrix;
}

// Vertices of 64 bytes: position, normal, words to copy, tangent at 48.
std::vector<uint8_t> MakeSource(unsigned count)
{
    std::vector<uint8_t> bytes(count * 64);
    for (size_t i = 0; i < bytes.size() / 4; ++i)
    {
        const float value = 0.37f * float(i % 23) - 3.1f + 0.001f * float(i);
        memcpy(bytes.data() + 4 * i, &value, 4);
    }
    return bytes;
}
} // namespace

TEST(TransformVerticesStridedTest, NormalizedFloatsBecomeSignedBytes)
{
    const struct
    {
        float x;
        int expected;
    } cases[] = { { 1.0f, 127 }, { -1.0f, -127 }, { 0.5f, 64 }, { -0.5f, -64 }, { 2.0f, 127 }, { 0.0f, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, NormalizedToSignedByte(c.x)) << c.x;
}

TEST(TransformVerticesStridedTest, ThePositionKernelWithTwoWordsWritesTwentyBytesPerVertex)
{
    const std::vector<uint8_t> source = MakeSource(3);
    std::vector<uint8_t> out(100, 0xCD);
    const Matrix4x4f matrix = SkewedMatrix();
    const StridedTransformKernel* kernels = BuiltStridedKernels(kStridedKernelXYZ);
    if (kernels == nullptr)
        GTEST_SKIP() << "the plain form has no kernels";
    kernels[2](source.data(), source.data() + 3 * 64, source.data() + 24, matrix.m_Data, out.data(), 64, -1);
    EXPECT_EQ(0xCD, out[60]);
    EXPECT_NE(0xCD, out[59]);
    EXPECT_EQ(0, memcmp(out.data() + 20 + 12, source.data() + 64 + 24, 8)) << "the copied words of vertex 1";
}

TEST(TransformVerticesStridedTest, TheKernelsWriteTheReferenceBytes)
{
    const unsigned kCount = 5;
    const std::vector<uint8_t> source = MakeSource(kCount);
    const Matrix4x4f matrix = SkewedMatrix();
    const unsigned kFlags[] = { 0, kStridedAddDefaultNormal, kStridedAddDefaultColor, kStridedAddDefaultTexCoord,
        kStridedAddDefaultTangent, kStridedNormalsInverseTranspose };
    for (int words = 0; words <= 5; ++words)
        for (int channels = 0; channels < 4; ++channels)
            for (unsigned flags : kFlags)
            {
                const int normalOffset = channels == 1 || channels == 2 ? 12 : -1;
                // Layout 3 has a tangent and no normal: always the reference path.
                const int tangentOffset = channels >= 2 ? 48 : -1;
                std::vector<uint8_t> reference(kCount * 96, 0xAB);
                std::vector<uint8_t> simd(kCount * 96, 0xAB);
                TransformVerticesStridedREF(reference.data(), matrix, kCount, source.data(), normalOffset,
                    tangentOffset, 64, source.data() + 24, 64, 4 * words, flags);
                TransformVerticesStridedSIMD(simd.data(), matrix, kCount, source.data(), normalOffset, tangentOffset,
                    64, source.data() + 24, 64, 4 * words, flags);
                EXPECT_EQ(reference, simd) << "words " << words << ", channels " << channels << ", flags " << flags;
            }
}

TEST(TransformVerticesStridedTest, SpriteNormalsComeFromTheMatrixThirdColumn)
{
    Matrix4x4f mirror = Matrix4x4f::identity;
    mirror.m_Data[0] = -1.0f;
    SpriteVertex vertex;
    vertex.pos = Vector3f(1.0f, 2.0f, 0.0f);
    vertex.uv = Vector2f(0.25f, 0.75f);
    uint8_t out[52];
    TransformSpriteVerticesSIMD(out, mirror, sizeof(vertex), &vertex, 0x11223344u, true, true);
    float values[13];
    memcpy(values, out, sizeof(values));
    EXPECT_EQ(-1.0f, values[0]);
    EXPECT_EQ(-1.0f, values[5]) << "the normal stays (0, 0, -1)";
    uint32_t color;
    memcpy(&color, out + 24, 4);
    EXPECT_EQ(0x11223344u, color);
    EXPECT_EQ(0.75f, values[8]);
    EXPECT_EQ(-1.0f, values[9]) << "the tangent is the mirrored x axis";
    EXPECT_EQ(-1.0f, values[12]);
}

// Every kernel of the built form's tables (SSE2 on x86-64, NEON on the TV's ARMv7), called
// directly against the reference on the same random vertices: position only, with a normal, with a
// normal and a tangent; 0 to 5 copied words; the packed stride of each layout and wider ones.
// Tolerance: none, the bytes must be equal: the kernels compute each component as the reference
// does, ((c0 x + c1 y) + c2 z) (+ c3), every step one correctly rounded IEEE 754 operation, with
// nothing fused. Values stay within +-8 and the matrix's entries within +-6 (non-zero ones above
// 0.01), so no subnormal value, which ARMv7's NEON flushes to zero, can arise.
TEST(TransformVerticesStridedTest, EachKernelWritesTheReferenceBytesForEveryLayoutAndStride)
{
    Rand random(77);
    Matrix4x4f matrix;
    for (float& value : matrix.m_Data)
        value = RangedRandom(random, 0.01f, 6.0f) * (RangedRandom(random, 0, 2) == 0 ? -1.0f : 1.0f);
    matrix.m_Data[3] = matrix.m_Data[7] = matrix.m_Data[11] = 0.0f;
    matrix.m_Data[15] = 1.0f;
    const StridedKernelChannels channelSets[3] = { kStridedKernelXYZ, kStridedKernelXYZN, kStridedKernelXYZNT };
    for (StridedKernelChannels channels : channelSets)
    {
        const StridedTransformKernel* kernels = BuiltStridedKernels(channels);
        if (kernels == nullptr)
            GTEST_SKIP() << "the plain form has no kernels: every layout takes the reference";
        for (int words = 0; words <= 5; ++words)
        {
            // Position at 0, normal at 12, the copied words after the normal (or the position),
            // the tangent after them.
            const int normalOffset = channels == kStridedKernelXYZ ? -1 : 12;
            const int copyOffset = channels == kStridedKernelXYZ ? 12 : 24;
            const int tangentOffset = channels == kStridedKernelXYZNT ? copyOffset + 4 * words : -1;
            const int packed = copyOffset + 4 * words + (tangentOffset >= 0 ? 16 : 0);
            const int strides[4] = { packed, packed + 4, packed + 20, 96 };
            for (int stride : strides)
                for (unsigned count : { 1u, 3u, 17u })
                {
                    SCOPED_TRACE(testing::Message() << "channels " << channels << ", " << words << " words, stride "
                                                    << stride << ", " << count << " vertices");
                    std::vector<uint8_t> source(size_t(count) * stride);
                    for (size_t i = 0; i + 4 <= source.size(); i += 4)
                    {
                        const float value = RangedRandom(random, -8.0f, 8.0f);
                        memcpy(source.data() + i, &value, 4);
                    }
                    const size_t written = size_t(count) * packed;
                    std::vector<uint8_t> reference(written + 32, 0xAB), kernel(written + 32, 0xAB);
                    TransformVerticesStridedREF(reference.data(), matrix, count, source.data(), normalOffset,
                        tangentOffset, stride, words > 0 ? source.data() + copyOffset : nullptr, stride, 4 * words, 0);
                    kernels[words](source.data(), source.data() + size_t(count) * stride, source.data() + copyOffset,
                        matrix.m_Data, kernel.data(), stride, tangentOffset);
                    ASSERT_EQ(reference, kernel);
                    for (size_t i = written; i < kernel.size(); ++i)
                        ASSERT_EQ(0xAB, kernel[i]) << "byte " << i << " past the last vertex was written";
                }
        }
    }
}

// The sprite kernels of the built form against the reference: position, position and normal,
// position, normal and tangent, over random sprite vertices and matrices; the same tolerance and
// value ranges as the strided kernels.
TEST(TransformVerticesStridedTest, TheSpriteKernelsWriteTheReferenceBytes)
{
    Rand random(78);
    for (int round = 0; round < 4; ++round)
    {
        Matrix4x4f matrix;
        for (float& value : matrix.m_Data)
            value = RangedRandom(random, -6.0f, 6.0f);
        std::vector<SpriteVertex> vertices(static_cast<size_t>(RangedRandom(random, 1, 40)));
        for (SpriteVertex& vertex : vertices)
        {
            for (int axis = 0; axis < 3; ++axis)
                vertex.pos[axis] = RangedRandom(random, -8.0f, 8.0f);
            for (int axis = 0; axis < 2; ++axis)
                vertex.uv[axis] = RangedRandom(random, 0.0f, 1.0f);
        }
        const unsigned byteCount = unsigned(vertices.size() * sizeof(SpriteVertex));
        const struct
        {
            bool normal, tangent;
            size_t size;
        } variants[3] = { { false, false, 24 }, { true, false, 36 }, { true, true, 52 } };
        for (const auto& variant : variants)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << ", vertex size " << variant.size);
            const size_t written = vertices.size() * variant.size;
            std::vector<uint8_t> reference(written + 16, 0xAB), kernel(written + 16, 0xAB);
            TransformSpriteVerticesREF(
                reference.data(), matrix, byteCount, vertices.data(), 0x80FF40C0u, variant.normal, variant.tangent);
            TransformSpriteVerticesSIMD(
                kernel.data(), matrix, byteCount, vertices.data(), 0x80FF40C0u, variant.normal, variant.tangent);
            EXPECT_EQ(reference, kernel);
        }
    }
}

TEST(TransformVerticesStridedTest, TheKernelsAreTheFormTheTargetBuilds)
{
    const std::string form = BuiltVertexKernelForm();
#if defined(__ARM_NEON) && !defined(VELTO_SIMD_SCALAR)
    EXPECT_EQ("NEON", form);
#elif defined(__SSE2__) && !defined(VELTO_SIMD_SCALAR)
    EXPECT_EQ("SSE2", form);
#else
    EXPECT_EQ("scalar", form);
#endif
    std::printf("vertex kernels: %s\n", form.c_str());
}
