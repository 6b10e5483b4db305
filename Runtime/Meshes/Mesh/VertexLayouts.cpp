#include "Runtime/Meshes/Mesh/VertexLayouts.h"

const char* const kShaderChannelNames[kShaderChannelCount]
    = { "vertex", "normal", "color", "texcoord", "texcoord1", "texcoord2", "texcoord3", "tangent" };

namespace VertexLayouts
{
const VertexChannelsLayout kVertexChannelsDefault = { {
    { kVertexFormatFloat, 3 },
    { kVertexFormatFloat, 3 },
    { kVertexFormatColor, 4 },
    { kVertexFormatFloat, 2 },
    { kVertexFormatFloat, 2 },
    { kVertexFormatFloat, 2 },
    { kVertexFormatFloat, 2 },
    { kVertexFormatFloat, 4 },
} };
const VertexStreamsLayout kVertexStreamsDefault = { { kShaderChannelsAll, 0, 0, 0 } };
const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit = { { 0x83, 0x7C, 0, 0 } };
} // namespace VertexLayouts

int GetChannelFormatSize(int format)
{
    static const int kSizes[kVertexFormatCount] = { 4, 2, 1, 1, 4 };
    return format >= 0 && format < kVertexFormatCount ? kSizes[format] : 0;
}

int CalculateVertexElementSize(ChannelFormatDimension formatDimension)
{
    return CalculateVertexElementSize(formatDimension.format, formatDimension.dimension);
}

int CalculateVertexSize(unsigned channelMask, const VertexChannelsLayout& layout, uint8_t* offsetsOut)
{
    int size = 0;
    for (ShaderChannelIterator it; it.AnyRemaining(channelMask); it.Next())
    {
        if ((channelMask & it.bit) == 0)
            continue;
        if (offsetsOut != nullptr)
            offsetsOut[it.channel] = static_cast<uint8_t>(size);
        size += CalculateVertexElementSize(layout.channels[it.channel]);
    }
    return size;
}

int BuildSingleStreamChannelInfo(unsigned channelMask, const VertexChannelsLayout& layout, unsigned extraMask,
    const VertexChannelsLayout& extraLayout, ChannelInfo* channelsOut)
{
    const unsigned all = channelMask | extraMask;
    int stride = 0;
    for (ShaderChannelIterator it; it.AnyRemaining(all); it.Next())
    {
        if ((all & it.bit) == 0)
            continue;
        const ChannelFormatDimension& wanted
            = (channelMask & it.bit) != 0 ? layout.channels[it.channel] : extraLayout.channels[it.channel];
        ChannelInfo& info = channelsOut[it.channel];
        info.stream = 0;
        info.offset = static_cast<uint8_t>(stride);
        info.format = wanted.format;
        info.dimension = wanted.dimension;
        stride += CalculateVertexElementSize(wanted);
    }
    return stride;
}

int BuildSingleStreamChannelInfo(unsigned channelMask, const VertexChannelsLayout& layout, ChannelInfo* channelsOut)
{
    return BuildSingleStreamChannelInfo(channelMask, layout, 0, layout, channelsOut);
}

unsigned ConvertLegacyShaderChannelMask(unsigned mask)
{
    return ((mask & 0x1F) | ((mask >> 5) << 7)) & 0xFF;
}
