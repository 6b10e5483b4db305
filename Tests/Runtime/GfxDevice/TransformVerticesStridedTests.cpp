#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/TransformVerticesStrided.h"

#include <gtest/gtest.h>

#include <cstring>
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
    TransformSSE2::kTransformXYZ[2](
        source.data(), source.data() + 3 * 64, source.data() + 24, matrix.m_Data, out.data(), 64, -1);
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
    const SpriteVertex vertex = { { 1.0f, 2.0f, 0.0f }, { 0.25f, 0.75f } };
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
