#include "Runtime/GfxDevice/MeshVertexFormat.h"

#include "Runtime/GfxDevice/GfxDevice.h"

MeshVertexFormat::MeshVertexFormat(const VertexChannelsInfo& layout)
    : m_Layout(layout)
    , m_AvailableChannels(0)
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
