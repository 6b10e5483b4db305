#pragma once

#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class GfxDevice;

// A vertex format built from a channel layout: which channels it has, and the device's
// declaration for any subset of them. The mesh layer keeps its formats in these.
class MeshVertexFormat
{
public:
    explicit MeshVertexFormat(const VertexChannelsInfo& layout);

    // The device's declaration of the channels of the mask that the format has.
    VertexDeclaration* GetVertexDeclaration(GfxDevice& device, unsigned channelMask) const;
    unsigned GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelsInfo& GetLayout() const { return m_Layout; }

private:
    VertexChannelsInfo m_Layout;
    unsigned m_AvailableChannels;
};
