// Copying, converting, remapping and clearing channels of vertex data.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Half.h"
#include "Runtime/Meshes/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct ChannelView
{
    const uint8_t* data;
    int stride;
    int format;
    int dimension;
};

ChannelView ViewOf(const VertexDataInfo& info, int channel)
{
    const ChannelInfo& record = info.GetChannel(channel);
    return { info.GetDataPtr() + info.GetChannelOffset(channel), info.GetChannelStride(channel), record.format,
        record.dimension };
}

// Reads component c of an element as a float; false for a format this conversion does not read.
bool ReadAsFloat(int format, const uint8_t* element, int c, float& value)
{
    switch (format)
    {
    case kVertexFormatFloat:
        memcpy(&value, element + c * 4, 4);
        return true;
    case kVertexFormatFloat16:
    {
        uint16_t half;
        memcpy(&half, element + c * 2, 2);
        HalfToFloat(half, value);
        return true;
    }
    case kVertexFormatColor:
        value = element[c] / 255.0f;
        return true;
    case kVertexFormatByte:
        value = static_cast<int8_t>(element[c]) * 0.007874016f;
        return true;
    default:
        return false;
    }
}

void WriteFromFloat(int format, uint8_t* element, int c, float value)
{
    switch (format)
    {
    case kVertexFormatFloat:
        memcpy(element + c * 4, &value, 4);
        break;
    case kVertexFormatColor:
        element[c] = static_cast<uint8_t>(0.5f + std::min(std::max(value, 0.0f), 1.0f) * 255.0f);
        break;
    case kVertexFormatByte:
        element[c] = static_cast<uint8_t>(
            static_cast<int8_t>(std::floor(0.5f + std::min(std::max(value, -1.0f), 1.0f) * 127.0f)));
        break;
    default:
        break;
    }
}

// Half to float, bytes to float, float to bytes: every other pair of different formats is refused.
bool CanConvert(int from, int to)
{
    if (to == kVertexFormatFloat)
        return from == kVertexFormatFloat16 || from == kVertexFormatColor || from == kVertexFormatByte;
    if (to == kVertexFormatColor || to == kVertexFormatByte)
        return from == kVertexFormatFloat;
    return false;
}

void CopySameFormat(const ChannelView& from, const ChannelView& to, unsigned vertexCount)
{
    const int componentSize = GetChannelFormatSize(from.format);
    const int copyBytes = std::min(from.dimension, to.dimension) * componentSize;
    const int padBytes = to.dimension * componentSize - copyBytes;
    const uint8_t* source = from.data;
    uint8_t* destination = const_cast<uint8_t*>(to.data);
    for (unsigned v = 0; v < vertexCount; ++v, source += from.stride, destination += to.stride)
    {
        switch (copyBytes)
        {
        case 4:
            memcpy(destination, source, 4);
            break;
        case 8:
            memcpy(destination, source, 8);
            break;
        case 12:
            memcpy(destination, source, 12);
            break;
        default:
            memcpy(destination, source, static_cast<size_t>(copyBytes));
            break;
        }
        if (padBytes > 0)
            memset(destination + copyBytes, 0, static_cast<size_t>(padBytes));
    }
}

void ConvertFormat(const ChannelView& from, const ChannelView& to, unsigned vertexCount, int channel)
{
    const int converted = std::min(from.dimension, to.dimension);
    const float pad = channel == kShaderChannelVertex ? 1.0f : 0.0f;
    const uint8_t* source = from.data;
    uint8_t* destination = const_cast<uint8_t*>(to.data);
    for (unsigned v = 0; v < vertexCount; ++v, source += from.stride, destination += to.stride)
    {
        for (int c = 0; c < converted; ++c)
        {
            float value = 0.0f;
            ReadAsFloat(from.format, source, c, value);
            WriteFromFloat(to.format, destination, c, value);
        }
        for (int c = converted; c < to.dimension; ++c)
            WriteFromFloat(to.format, destination, c, c == 3 ? pad : 0.0f);
    }
}
} // namespace

void CopyVertexDataChannels(
    unsigned vertexCount, unsigned channelMask, const VertexDataInfo& source, const VertexDataInfo& destination)
{
    if (source.GetDataPtr() == nullptr || destination.GetDataPtr() == nullptr)
        return;
    for (ShaderChannelIterator it; it.AnyRemaining(channelMask); it.Next())
    {
        if ((channelMask & it.bit) == 0 || !source.HasChannel(it.channel) || !destination.HasChannel(it.channel))
            continue;
        const ChannelView from = ViewOf(source, it.channel);
        const ChannelView to = ViewOf(destination, it.channel);
        if (from.format == to.format)
            CopySameFormat(from, to, vertexCount);
        else if (CanConvert(from.format, to.format))
            ConvertFormat(from, to, vertexCount, it.channel);
        else
            ErrorString("Unsupported conversion of vertex formats");
    }
}

void RemapVertexDataChannels(const uint32_t* remap, unsigned newVertexCount, VertexData& data)
{
    VertexData remapped;
    remapped.Resize(newVertexCount, data.GetChannelMask(), 0, data.GetStreamsLayout(), data.GetChannelsLayout());
    const unsigned oldCount = data.GetVertexCount();
    if (data.GetDataPtr() != nullptr && remapped.GetDataPtr() != nullptr)
    {
        for (ShaderChannelIterator it; it.AnyRemaining(data.GetChannelMask()); it.Next())
        {
            if (!data.HasChannel(it.channel))
                continue;
            const ChannelView from = ViewOf(data, it.channel);
            const ChannelView to = ViewOf(remapped, it.channel);
            const size_t elementSize = CalculateVertexElementSize(from.format, from.dimension);
            for (unsigned v = 0; v < newVertexCount; ++v)
            {
                if (remap[v] >= oldCount)
                {
                    ErrorString("Index out of range in RemapVertexDataChannels()");
                    continue;
                }
                memcpy(const_cast<uint8_t*>(to.data) + size_t(v) * to.stride,
                    from.data + size_t(remap[v]) * from.stride, elementSize);
            }
        }
    }
    data.Swap(remapped);
}

void ClearVertexDataChannels(unsigned firstVertex, unsigned count, unsigned channelMask, const VertexDataInfo& info)
{
    if (info.GetDataPtr() == nullptr)
        return;
    for (ShaderChannelIterator it; it.AnyRemaining(channelMask); it.Next())
    {
        if ((channelMask & it.bit) == 0 || !info.HasChannel(it.channel))
            continue;
        const ChannelView view = ViewOf(info, it.channel);
        const size_t elementSize = CalculateVertexElementSize(view.format, view.dimension);
        const int fill = it.channel == kShaderChannelColor ? 0xFF : 0;
        for (unsigned v = firstVertex; v < firstVertex + count; ++v)
            memset(const_cast<uint8_t*>(view.data) + size_t(v) * view.stride, fill, elementSize);
    }
}
