#include "Runtime/GfxDevice/TransformVertices.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>

unsigned GetChannelByteSize(const ChannelInfo& channel)
{
    switch (channel.format)
    {
    case kVertexFormatFloat:
        return 4u * channel.dimension;
    case kVertexFormatFloat16:
        return 2u * channel.dimension;
    default:
        return channel.dimension;
    }
}

unsigned CalculatePackedVertexSize(const VertexChannelsInfo& layout, unsigned channelMask)
{
    unsigned size = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & (1u << channel)) != 0)
            size += GetChannelByteSize(layout.channels[channel]);
    }
    return size;
}

unsigned TransformIndices(uint16_t* destination, const void* source, unsigned sourceByteOffset, unsigned count,
    unsigned firstVertex, unsigned batchVertexCount, bool isStrip)
{
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(source) + sourceByteOffset);
    const int delta = static_cast<int>(batchVertexCount) - static_cast<int>(firstVertex);
    unsigned written = 0;
    if (count == 0)
        return 0;
    if (isStrip && batchVertexCount != 0)
    {
        destination[written] = destination[-1];
        ++written;
        destination[written] = static_cast<uint16_t>(indices[0] + delta);
        ++written;
    }
    for (unsigned i = 0; i < count; ++i)
        destination[written++] = static_cast<uint16_t>(indices[i] + delta);
    if (isStrip && (count & 1) != 0)
    {
        destination[written] = destination[written - 1];
        ++written;
    }
    return written;
}

namespace
{
void TransformFloat3(const Matrix4x4f& matrix, const uint8_t* in, uint8_t* out, bool point, bool normalize)
{
    Vector3f v;
    memcpy(&v, in, sizeof(v));
    Vector3f result = point ? matrix.MultiplyPoint3(v) : matrix.MultiplyVector3(v);
    if (normalize)
    {
        const float length = std::sqrt(result.x * result.x + result.y * result.y + result.z * result.z);
        if (length > 0)
            result = Vector3f(result.x / length, result.y / length, result.z / length);
    }
    memcpy(out, &result, sizeof(result));
}
} // namespace

unsigned TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const VertexBufferData& source,
    unsigned firstVertex, unsigned count, unsigned channelMask, GfxTransformVerticesFlags flags)
{
    const bool normalize = (flags & kGfxTransformVerticesNormalize) != 0;
    uint8_t* out = destination;
    for (unsigned vertex = firstVertex; vertex < firstVertex + count; ++vertex)
    {
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((channelMask & (1u << channel)) == 0)
                continue;
            const ChannelInfo& info = source.channels.channels[channel];
            const unsigned size = GetChannelByteSize(info);
            const VertexBufferData::Stream& stream = source.streams[info.stream % VertexBufferData::kMaxStreams];
            const uint8_t* in = source.buffer + stream.offset + vertex * stream.stride + info.offset;
            const bool isFloat3 = info.format == kVertexFormatFloat && info.dimension >= 3;
            if (channel == kShaderChannelVertex && isFloat3)
                TransformFloat3(matrix, in, out, true, false);
            else if ((channel == kShaderChannelNormal || channel == kShaderChannelTangent) && isFloat3)
            {
                TransformFloat3(matrix, in, out, false, normalize);
                if (info.dimension > 3)
                    memcpy(out + 12, in + 12, size - 12);
            }
            else
                memcpy(out, in, size);
            if (channel == kShaderChannelVertex && isFloat3 && info.dimension > 3)
                memcpy(out + 12, in + 12, size - 12);
            out += size;
        }
    }
    return count;
}
