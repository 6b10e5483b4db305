#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/TransformVertices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// One stream of interleaved channels: each row lists the masked channels in the order they lie in
// the vertex, so rows cover the layouts the kernels take and those left to the channel-by-channel
// path (a normal before the position, a gap in the copied channels, normalised normals).
struct BatchLayoutCase
{
    const char* name;
    std::vector<ChannelInfo> channels; // indexed like the shader channels; dimension 0 = absent
    unsigned stride;
    GfxTransformVerticesFlags flags;
};

ChannelInfo At(uint8_t offset, uint8_t format, uint8_t dimension)
{
    return ChannelInfo { 0, offset, format, dimension };
}

const ChannelInfo kAbsent = { 0, 0, 0, 0 };

std::vector<BatchLayoutCase> BatchLayoutCases()
{
    const ChannelInfo position = At(0, kVertexFormatFloat, 3);
    return {
        { "position", { position, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent }, 12,
            kGfxTransformVerticesNone },
        { "position normal uv",
            { position, At(12, kVertexFormatFloat, 3), kAbsent, At(24, kVertexFormatFloat, 2), kAbsent, kAbsent,
                kAbsent, kAbsent },
            32, kGfxTransformVerticesNone },
        { "all with colour and tangent",
            { position, At(12, kVertexFormatFloat, 3), At(24, kVertexFormatColor, 4), At(28, kVertexFormatFloat, 2),
                At(36, kVertexFormatFloat16, 2), kAbsent, kAbsent, At(40, kVertexFormatFloat, 4) },
            56, kGfxTransformVerticesNone },
        { "normal before the position",
            { At(12, kVertexFormatFloat, 3), At(0, kVertexFormatFloat, 3), kAbsent, kAbsent, kAbsent, kAbsent, kAbsent,
                kAbsent },
            24, kGfxTransformVerticesNone },
        { "a gap between uv sets",
            { position, kAbsent, kAbsent, At(12, kVertexFormatFloat, 2), At(24, kVertexFormatFloat, 2), kAbsent,
                kAbsent, kAbsent },
            32, kGfxTransformVerticesNone },
        { "normalised normals",
            { position, At(12, kVertexFormatFloat, 3), kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent }, 24,
            kGfxTransformVerticesNormalize },
    };
}

Vector3f Transformed(const Matrix4x4f& matrix, const float* v, bool point)
{
    const Vector3f in(v[0], v[1], v[2]);
    return point ? matrix.MultiplyPoint3(in) : matrix.MultiplyVector3(in);
}

TEST(TransformVerticesTest, EveryLayoutWritesPositionsNormalsTangentsAndCopiedChannelsInChannelOrder)
{
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(1, -2, 3), Normalize(Quaternionf(0.2f, 0.3f, 0.1f, 0.927f)), Vector3f(2, 2, 2));
    const unsigned kVertices = 5;
    const unsigned kFirst = 1;
    for (const BatchLayoutCase& row : BatchLayoutCases())
    {
        std::vector<uint8_t> bytes(row.stride * kVertices);
        for (size_t i = 0; i < bytes.size() / 4; ++i)
        {
            const float value = 0.125f * static_cast<float>(i % 13) - 0.5f;
            memcpy(bytes.data() + 4 * i, &value, 4);
        }
        VertexBufferData data;
        unsigned mask = 0;
        unsigned packedSize = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            data.channels.channels[channel] = row.channels[channel];
            if (row.channels[channel].dimension != 0)
            {
                mask |= 1u << channel;
                packedSize += GetChannelByteSize(row.channels[channel]);
            }
        }
        data.streams[0] = VertexBufferData::Stream { 0, row.stride };
        data.buffer = bytes.data();
        data.vertexCount = kVertices;
        std::vector<uint8_t> out(packedSize * (kVertices - kFirst), 0xEE);
        ASSERT_EQ(kVertices - kFirst,
            TransformVertices(out.data(), matrix, data, kFirst, kVertices - kFirst, mask, row.flags))
            << row.name;

        const uint8_t* written = out.data();
        for (unsigned vertex = kFirst; vertex < kVertices; ++vertex)
        {
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
            {
                const ChannelInfo& info = row.channels[channel];
                if (info.dimension == 0)
                    continue;
                const uint8_t* in = bytes.data() + vertex * row.stride + info.offset;
                const unsigned size = GetChannelByteSize(info);
                const bool direction = channel == kShaderChannelNormal || channel == kShaderChannelTangent;
                if (channel == kShaderChannelVertex || direction)
                {
                    float source[4] = {};
                    memcpy(source, in, size);
                    Vector3f expected = Transformed(matrix, source, !direction);
                    if (direction && (row.flags & kGfxTransformVerticesNormalize) != 0)
                        expected = Normalize(expected);
                    float actual[4] = {};
                    memcpy(actual, written, size);
                    EXPECT_NEAR(expected.x, actual[0], 1e-5f) << row.name << " channel " << channel;
                    EXPECT_NEAR(expected.y, actual[1], 1e-5f) << row.name << " channel " << channel;
                    EXPECT_NEAR(expected.z, actual[2], 1e-5f) << row.name << " channel " << channel;
                    if (size == 16)
                    {
                        EXPECT_EQ(source[3], actual[3]) << row.name << ": the tangent's sign is copied";
                    }
                }
                else
                    EXPECT_EQ(0, memcmp(in, written, size)) << row.name << " channel " << channel;
                written += size;
            }
        }
    }
}
} // namespace
