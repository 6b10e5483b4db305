#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstdint>

class GfxDevice;

// A vertex format built from a channel layout: which channels it has, and the device's
// declaration for any subset of them. The mesh layer keeps its formats in these.
class MeshVertexFormat
{
public:
    explicit MeshVertexFormat(const VertexChannelsInfo& layout, uint32_t id = 0, bool useRealDevice = false);

    // The device's declaration of the channels of the mask that the format has.
    VertexDeclaration* GetVertexDeclaration(GfxDevice& device, unsigned channelMask) const;
    // The declaration a mesh draw binds: the needed channels this format (or the second
    // format, whose streams follow this one's) has, missing texture sets read from the nearest
    // present lower set, and the device's always-fed channels from the default streams. Cached
    // per mask and second format.
    VertexDeclaration* GetVertexDeclaration(unsigned channelsNeeded, const MeshVertexFormat* second);
    // Drops the cached declarations (the device's cache owns them).
    void ClearDeclarations() { m_Declarations.clear(); }

    unsigned GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelsInfo& GetLayout() const { return m_Layout; }
    uint32_t GetID() const { return m_ID; }
    // 1 + the largest stream of a present channel, at least 1.
    int GetUsedStreamCount() const;

private:
    VertexDeclaration* CreateVertexDeclaration(unsigned mask, const MeshVertexFormat* second) const;

    struct CachedDeclaration
    {
        uint64_t key;
        VertexDeclaration* declaration;
    };

    VertexChannelsInfo m_Layout;
    unsigned m_AvailableChannels;
    uint32_t m_ID;
    bool m_UseRealDevice;
    dynamic_array<CachedDeclaration> m_Declarations { kMemGeometry };
};
