#include "Runtime/GfxDevice/MeshVertexFormat.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshBuffers.h"

#include <algorithm>

MeshVertexFormat::MeshVertexFormat(const VertexChannelsInfo& layout, uint32_t id, bool useRealDevice)
    : m_Layout(layout)
    , m_AvailableChannels(0)
    , m_ID(id)
    , m_UseRealDevice(useRealDevice)
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (layout.channels[channel].dimension != 0)
            m_AvailableChannels |= 1u << channel;
    }
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(GfxDevice& device, unsigned channelMask) const
{
    VertexChannelsInfo subset;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask & m_AvailableChannels & (1u << channel)) != 0)
            subset.channels[channel] = m_Layout.channels[channel];
    }
    return device.GetVertexDeclaration(subset);
}

int MeshVertexFormat::GetUsedStreamCount() const
{
    int streams = 1;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (m_Layout.channels[channel].dimension != 0)
            streams = std::max(streams, m_Layout.channels[channel].stream + 1);
    return streams;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(unsigned channelsNeeded, const MeshVertexFormat* second)
{
    const unsigned secondChannels = second != nullptr ? second->GetAvailableChannels() : 0;
    const unsigned alwaysFed = static_cast<unsigned>(GetGraphicsCaps().vertexFormatMask);
    const unsigned mask = channelsNeeded & (m_AvailableChannels | secondChannels | alwaysFed | 0x78u);
    const uint64_t key = uint64_t(mask) | (uint64_t(second != nullptr ? second->GetID() : 0) << 32);
    CachedDeclaration* found = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
        [](const CachedDeclaration& entry, uint64_t wanted)
        {
            // Sorted by the second format's id, then the mask: the key's own order.
            return entry.key < wanted;
        });
    if (found != m_Declarations.end() && found->key == key)
        return found->declaration;
    const CachedDeclaration entry = { key, CreateVertexDeclaration(mask, second) };
    const uint32_t index = static_cast<uint32_t>(found - m_Declarations.begin());
    m_Declarations.insert(m_Declarations.begin() + index, &entry, &entry + 1);
    return entry.declaration;
}

VertexDeclaration* MeshVertexFormat::CreateVertexDeclaration(unsigned mask, const MeshVertexFormat* second) const
{
    int streams = GetUsedStreamCount();
    VertexChannelsInfo secondLayout;
    if (second != nullptr)
    {
        secondLayout = second->GetLayout();
        for (ChannelInfo& info : secondLayout.channels)
            if (info.dimension != 0)
                info.stream = static_cast<uint8_t>(info.stream + streams);
        streams += second->GetUsedStreamCount();
    }
    const unsigned alwaysFed = static_cast<unsigned>(GetGraphicsCaps().vertexFormatMask);
    VertexChannelsInfo declared;
    int defaultStream[kDefaultVertexBufferCount] = { -1, -1 };
    const ChannelInfo* lastTexCoords = nullptr;
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= mask; ++channel)
    {
        const unsigned bit = 1u << channel;
        const bool inSecond = second != nullptr && secondLayout.channels[channel].dimension != 0;
        const ChannelInfo& info = inSecond ? secondLayout.channels[channel] : m_Layout.channels[channel];
        const bool isTexCoord = (bit & 0x78u) != 0;
        if (isTexCoord && info.dimension != 0)
            lastTexCoords = &info;
        if ((mask & bit) == 0)
            continue;
        if (info.dimension != 0)
            declared.channels[channel] = info;
        else if (isTexCoord && lastTexCoords != nullptr)
            declared.channels[channel] = *lastTexCoords;
        else if ((alwaysFed & bit) != 0)
        {
            const DefaultStreamElement element = GetDefaultStreamElement(channel);
            if (defaultStream[element.kind] < 0)
                defaultStream[element.kind] = streams++;
            ChannelInfo& fed = declared.channels[channel];
            fed.stream = static_cast<uint8_t>(defaultStream[element.kind]);
            fed.offset = static_cast<uint8_t>(element.offset);
            fed.format = kVertexFormatColor;
            fed.dimension = 4;
        }
    }
    GfxDevice& device = m_UseRealDevice ? GetRealGfxDevice() : GetGfxDevice();
    return device.GetVertexDeclaration(declared);
}
