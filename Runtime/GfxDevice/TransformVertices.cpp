#include "Runtime/GfxDevice/TransformVertices.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/TransformVerticesStrided.h"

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

// The strided kernels take the common layouts whole: one stream, a three-float position followed
// somewhere by an optional three-float normal and four-float tangent, and the channels between
// them lying together in channel order, copied as words. They write the channel-by-channel path's
// values; other layouts and normalised normals answer false.
bool TransformVerticesThroughKernels(uint8_t* destination, const Matrix4x4f& matrix, const VertexBufferData& source,
    unsigned firstVertex, unsigned count, unsigned channelMask, GfxTransformVerticesFlags flags)
{
    if ((flags & kGfxTransformVerticesNormalize) != 0 || (channelMask & (1u << kShaderChannelVertex)) == 0)
        return false;
    const ChannelInfo& position = source.channels.channels[kShaderChannelVertex];
    if (position.format != kVertexFormatFloat || position.dimension != 3
        || position.stream >= VertexBufferData::kMaxStreams)
        return false;
    int normalOffset = -1;
    int tangentOffset = -1;
    int copyBegin = -1;
    int copyEnd = -1;
    for (int channel = kShaderChannelVertex + 1; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = source.channels.channels[channel];
        const int size = static_cast<int>(GetChannelByteSize(info));
        if (size == 0)
            continue;
        if (info.stream != position.stream)
            return false;
        const int offset = static_cast<int>(info.offset) - static_cast<int>(position.offset);
        if (channel == kShaderChannelNormal || channel == kShaderChannelTangent)
        {
            const int dimension = channel == kShaderChannelNormal ? 3 : 4;
            if (info.format != kVertexFormatFloat || info.dimension != dimension || offset <= 0)
                return false;
            (channel == kShaderChannelNormal ? normalOffset : tangentOffset) = offset;
        }
        else if (size % 4 != 0 || (copyBegin >= 0 && info.offset != copyEnd))
            return false;
        else
        {
            if (copyBegin < 0)
                copyBegin = info.offset;
            copyEnd = info.offset + size;
        }
    }
    const VertexBufferData::Stream& stream = source.streams[position.stream];
    const uint8_t* first = source.buffer + stream.offset + static_cast<size_t>(firstVertex) * stream.stride;
    const int stride = static_cast<int>(stream.stride);
    TransformVerticesStridedSIMD(destination, matrix, count, first + position.offset, normalOffset, tangentOffset,
        stride, copyBegin >= 0 ? first + copyBegin : nullptr, stride, copyBegin >= 0 ? copyEnd - copyBegin : 0, 0);
    return true;
}
} // namespace

unsigned TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, const VertexBufferData& source,
    unsigned firstVertex, unsigned count, unsigned channelMask, GfxTransformVerticesFlags flags)
{
    if (TransformVerticesThroughKernels(destination, matrix, source, firstVertex, count, channelMask, flags))
        return count;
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
