#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstdint>

// Vertex channels live in up to four interleaved streams of one block.
enum
{
    kMaxVertexStreams = 4
};

// Bits of every channel mask: channel c is bit 1 << c.
enum
{
    kShaderChannelsAll = 0xFF,
    kShaderChannelsTexCoords = 0x78
};

// The names of the shader channels, for messages.
extern const char* const kShaderChannelNames[kShaderChannelCount];

struct ChannelFormatDimension
{
    uint8_t format;
    uint8_t dimension;
};

// One stream of a vertex layout; a stream with no channels is unused.
struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset;
    uint16_t reserved;
    uint8_t stride;
    uint8_t reserved2;
};

// The wanted format and dimension of each channel.
struct VertexChannelsLayout
{
    ChannelFormatDimension channels[kShaderChannelCount];
};

// The wanted channel mask of each stream.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

namespace VertexLayouts
{
extern const VertexChannelsLayout kVertexChannelsDefault;
// Every channel in stream 0.
extern const VertexStreamsLayout kVertexStreamsDefault;
// Position, normal and tangent in stream 0 (what skinning rewrites), the rest in stream 1.
extern const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit;
} // namespace VertexLayouts

// Bytes of one component of a format; 0 for a value that is no format.
int GetChannelFormatSize(int format);
int CalculateVertexElementSize(ChannelFormatDimension formatDimension);
inline int CalculateVertexElementSize(int format, int dimension)
{
    return GetChannelFormatSize(format) * dimension;
}
// Bytes of one vertex holding the masked channels in one stream, in channel order; offsetsOut,
// when given, receives each masked channel's offset.
int CalculateVertexSize(unsigned channelMask, const VertexChannelsLayout& layout, uint8_t* offsetsOut = nullptr);
// Fills the records of the masked channels for one interleaved stream 0; returns the stride.
int BuildSingleStreamChannelInfo(unsigned channelMask, const VertexChannelsLayout& layout, ChannelInfo* channelsOut);
// The same over channelMask | extraMask, with the extra channels' formats from extraLayout.
int BuildSingleStreamChannelInfo(unsigned channelMask, const VertexChannelsLayout& layout, unsigned extraMask,
    const VertexChannelsLayout& extraLayout, ChannelInfo* channelsOut);
// Older data stored the tangent as bit 5.
unsigned ConvertLegacyShaderChannelMask(unsigned mask);

// Walks the channels of a mask: stops as soon as the bit passes the mask.
struct ShaderChannelIterator
{
    int channel = 0;
    unsigned bit = 1;

    bool AnyRemaining(unsigned mask) const { return channel < kShaderChannelCount && bit <= mask; }
    void Next()
    {
        ++channel;
        bit <<= 1;
    }
};
