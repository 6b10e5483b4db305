#include "Runtime/Meshes/Mesh/VertexData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
const unsigned kVertexDataSlack = 16;
const size_t kVertexDataAlignment = 32;

uint32_t AlignStreamOffset(uint64_t offset)
{
    return static_cast<uint32_t>((offset + 15) & ~uint64_t(15));
}

bool SameLayout(const VertexDataInfo& a, const VertexDataInfo& b)
{
    return memcmp(a.GetChannels(), b.GetChannels(), sizeof(ChannelInfo) * kShaderChannelCount) == 0
        && memcmp(&a.GetStream(0), &b.GetStream(0), sizeof(StreamInfo) * kMaxVertexStreams) == 0;
}
} // namespace

VertexDataInfo::VertexDataInfo()
    : m_VertexSize(0)
    , m_Data(nullptr)
    , m_CurrentChannels(0)
    , m_VertexCount(0)
    , m_DataSize(0)
{
    memset(m_Channels, 0, sizeof(m_Channels));
    memset(m_Streams, 0, sizeof(m_Streams));
}

int VertexDataInfo::GetStreamIndex(int channel) const
{
    if (channel < 0 || channel >= kShaderChannelCount)
        return -1;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        if ((m_Streams[stream].channelMask & (1u << channel)) != 0)
            return stream;
    return -1;
}

int VertexDataInfo::GetActiveStreamCount() const
{
    int count = 0;
    for (const StreamInfo& stream : m_Streams)
        count += stream.channelMask != 0 ? 1 : 0;
    return count;
}

VertexStreamsLayout VertexDataInfo::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        layout.channelMasks[stream] = m_Streams[stream].channelMask;
    return layout;
}

VertexChannelsLayout VertexDataInfo::GetChannelsLayout() const
{
    VertexChannelsLayout layout;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const bool present = m_Channels[channel].dimension != 0;
        layout.channels[channel].format = present ? m_Channels[channel].format : 0;
        layout.channels[channel].dimension = present ? m_Channels[channel].dimension : 0;
    }
    return layout;
}

bool VertexDataInfo::UpdateStreams(unsigned vertexCount, unsigned addChannels, unsigned removeChannels,
    const VertexStreamsLayout& streamsLayout, const VertexChannelsLayout& channelsLayout)
{
    const unsigned channels = addChannels | (m_CurrentChannels & ~removeChannels);
    m_VertexCount = vertexCount;
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    uint64_t total = 0;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        StreamInfo& info = m_Streams[stream];
        info = StreamInfo();
        info.channelMask = streamsLayout.channelMasks[stream] & channels & kShaderChannelsAll;
        if (info.channelMask == 0)
            continue;
        m_CurrentChannels |= info.channelMask;
        unsigned stride = 0;
        for (ShaderChannelIterator it; it.AnyRemaining(info.channelMask); it.Next())
        {
            if ((info.channelMask & it.bit) == 0)
                continue;
            ChannelInfo& channel = m_Channels[it.channel];
            channel.stream = static_cast<uint8_t>(stream);
            channel.offset = static_cast<uint8_t>(stride);
            if ((addChannels & it.bit) != 0)
            {
                channel.format = channelsLayout.channels[it.channel].format;
                channel.dimension = channelsLayout.channels[it.channel].dimension;
            }
            stride += CalculateVertexElementSize(channel.format, channel.dimension);
        }
        info.stride = static_cast<uint8_t>(stride);
        const uint32_t offset = AlignStreamOffset(total);
        info.offset = offset;
        m_VertexSize += stride;
        total = offset + uint64_t(vertexCount) * stride;
    }
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((m_CurrentChannels & (1u << channel)) == 0)
            m_Channels[channel] = ChannelInfo();
    // The slack after the block must fit too.
    if (total + kVertexDataSlack > 0xFFFFFFFFu)
    {
        UpdateStreams(0, 0, 0, streamsLayout, channelsLayout);
        return false;
    }
    m_DataSize = static_cast<uint32_t>(total);
    return true;
}

void VertexDataInfo::SetAsSingleChannel(
    void* data, unsigned vertexCount, int channel, ChannelFormatDimension formatDimension)
{
    *this = VertexDataInfo();
    const int stride = CalculateVertexElementSize(formatDimension);
    m_Channels[channel].format = formatDimension.format;
    m_Channels[channel].dimension = formatDimension.dimension;
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].stride = static_cast<uint8_t>(stride);
    m_VertexSize = stride;
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_DataSize = stride * vertexCount;
    m_Data = static_cast<uint8_t*>(data);
}

VertexData::VertexData(const VertexData& source, unsigned channelMask)
{
    CopyFrom(source, channelMask, source.GetStreamsLayout(), source.GetChannelsLayout(), true);
}

VertexData::VertexData(const VertexData& source, unsigned channelMask, const VertexStreamsLayout& streams,
    const VertexChannelsLayout& channels)
{
    CopyFrom(source, channelMask, streams, channels, false);
}

VertexData::~VertexData()
{
    Deallocate();
}

void VertexData::CopyFrom(const VertexData& source, unsigned channelMask, const VertexStreamsLayout& streams,
    const VertexChannelsLayout& channels, bool sameLayoutAsSource)
{
    const unsigned mask = channelMask & source.m_CurrentChannels;
    UpdateStreams(source.m_VertexCount, mask, kShaderChannelsAll, streams, channels);
    if (m_DataSize == 0 && m_VertexCount == 0)
        return;
    AllocateMemory(m_DataSize);
    if (source.m_Data == nullptr)
        return;
    const bool blockCopy = sameLayoutAsSource
        ? m_DataSize == source.m_DataSize
        : m_DataSize == source.m_DataSize && m_CurrentChannels == source.m_CurrentChannels && SameLayout(*this, source);
    if (blockCopy)
        memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyVertexDataChannels(m_VertexCount, m_CurrentChannels, source, *this);
}

void VertexData::AllocateMemory(unsigned bytes)
{
    Deallocate();
    m_Data
        = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemVertexData, bytes + kVertexDataSlack, kVertexDataAlignment));
    memset(m_Data, 0, bytes + kVertexDataSlack);
}

void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        VELTO_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

void VertexData::Resize(unsigned vertexCount, unsigned addChannels, unsigned removeChannels,
    const VertexStreamsLayout& streamsLayout, const VertexChannelsLayout& channelsLayout)
{
    VertexDataInfo old = *this;
    if (!UpdateStreams(vertexCount, addChannels, removeChannels, streamsLayout, channelsLayout))
        ErrorString("Vertex data would not fit in memory: it is left with no vertices.");
    if (m_VertexCount == 0)
    {
        Deallocate();
        return;
    }
    if (old.GetDataPtr() != nullptr && SameLayout(old, *this))
    {
        m_Data = static_cast<uint8_t*>(VELTO_REALLOC_ALIGNED(
            kMemVertexData, old.GetDataPtr(), m_DataSize + kVertexDataSlack, kVertexDataAlignment));
        const unsigned keep = std::min(old.GetDataSize(), m_DataSize);
        memset(m_Data + keep, 0, m_DataSize + kVertexDataSlack - keep);
        return;
    }
    m_Data = nullptr;
    AllocateMemory(m_DataSize);
    if (old.GetDataPtr() == nullptr)
        return;
    CopyVertexDataChannels(
        std::min(old.GetVertexCount(), m_VertexCount), old.GetChannelMask() & m_CurrentChannels, old, *this);
    VELTO_FREE(kMemVertexData, old.GetDataPtr());
}

void VertexData::Swap(VertexData& other)
{
    VertexDataInfo mine = *this;
    static_cast<VertexDataInfo&>(*this) = other;
    static_cast<VertexDataInfo&>(other) = mine;
}

void VertexData::SwapEndianess()
{
    if (m_Data == nullptr)
        return;
    for (const StreamInfo& stream : m_Streams)
    {
        if (stream.channelMask == 0)
            continue;
        uint8_t* vertex = m_Data + stream.offset;
        for (unsigned v = 0; v < m_VertexCount; ++v, vertex += stream.stride)
        {
            uint8_t* element = vertex;
            for (ShaderChannelIterator it; it.AnyRemaining(stream.channelMask); it.Next())
            {
                if ((stream.channelMask & it.bit) == 0)
                    continue;
                const ChannelInfo& channel = m_Channels[it.channel];
                const int componentSize = GetChannelFormatSize(channel.format);
                if (channel.format == kVertexFormatFloat || channel.format == kVertexFormatFloat16)
                    for (int c = 0; c < channel.dimension; ++c)
                        std::reverse(element + c * componentSize, element + (c + 1) * componentSize);
                element += componentSize * channel.dimension;
            }
        }
    }
}

void VertexData::ConvertLegacyShaderChannels(const ChannelInfo* table, int count)
{
    memset(m_Channels, 0, sizeof(m_Channels));
    for (int entry = 0; entry < count && entry < 6; ++entry)
        m_Channels[entry < 5 ? entry : kShaderChannelTangent] = table[entry];
    ChannelInfo& color = m_Channels[kShaderChannelColor];
    if (color.format == kVertexFormatColor && color.dimension != 0)
        color.dimension = 4;
}

bool VertexData::ApplyStoredChannels(const dynamic_array<ChannelInfo>& table)
{
    if (table.size() == kShaderChannelCount)
        memcpy(m_Channels, table.data(), sizeof(m_Channels));
    else if (table.size() == 6)
        ConvertLegacyShaderChannels(table.data(), 6);
    else if (table.size() == 0)
    {
        m_CurrentChannels = ConvertLegacyShaderChannelMask(m_CurrentChannels);
        memset(m_Channels, 0, sizeof(m_Channels));
    }
    else
    {
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
    }

    VertexStreamsLayout streams = {};
    VertexChannelsLayout formats = {};
    unsigned present = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = m_Channels[channel];
        if (info.dimension == 0)
            continue;
        // Records from a file are outside input: a format or size the layout cannot hold, or a
        // stream past the last, would place elements outside the block.
        if (info.format >= kVertexFormatCount || info.dimension > 4 || info.stream >= kMaxVertexStreams)
        {
            ErrorStringMsg("Vertex channel %s has an unknown format %d, dimension %d or stream %d; the mesh is "
                           "read with no vertices.",
                kShaderChannelNames[channel], info.format, info.dimension, info.stream);
            memset(m_Channels, 0, sizeof(m_Channels));
            m_CurrentChannels = 0;
            UpdateStreams(0, 0, kShaderChannelsAll, streams, formats);
            return false;
        }
        present |= 1u << channel;
        streams.channelMasks[info.stream] |= 1u << channel;
        formats.channels[channel].format = info.format;
        formats.channels[channel].dimension = info.dimension;
    }
    const unsigned vertexCount = m_VertexCount;
    bool fits;
    if (present != 0)
        fits = UpdateStreams(vertexCount, present, ~present, streams, formats);
    else
    {
        const unsigned mask = m_CurrentChannels;
        fits = UpdateStreams(
            vertexCount, mask, ~mask, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    }
    if (!fits)
        ErrorStringMsg(
            "Vertex data of %u vertices would not fit in memory; the mesh is read with no vertices.", vertexCount);
    return fits;
}

uint8_t* VertexData::PrepareStoredBlock(unsigned byteSize)
{
    Deallocate();
    if (byteSize < m_DataSize)
    {
        ErrorStringMsg("Vertex data holds %u bytes where its layout of %u vertices needs %u; the mesh is read with "
                       "no vertices.",
            byteSize, m_VertexCount, m_DataSize);
        UpdateStreams(0, 0, 0, GetStreamsLayout(), GetChannelsLayout());
        return nullptr;
    }
    if (byteSize == 0)
        return nullptr;
    AllocateMemory(byteSize);
    return m_Data;
}
