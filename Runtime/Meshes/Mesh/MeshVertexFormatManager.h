#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"

#include <map>

// One vertex format per distinct channel layout, for the whole run: a format pointer stays valid.
class MeshVertexFormatManager
{
public:
    MeshVertexFormat* GetMeshVertexFormat(const VertexChannelsInfo& layout);
    // One interleaved stream of the masked channels in their default formats.
    MeshVertexFormat* GetDefault(unsigned channelMask);
    // Empties every format's declaration cache.
    void ReleaseAll();
    size_t GetFormatCount() const { return m_Formats.size(); }

private:
    typedef std::map<VertexChannelsInfo, MeshVertexFormat, std::less<VertexChannelsInfo>,
        stl_allocator<std::pair<const VertexChannelsInfo, MeshVertexFormat>, kMemGeometry>>
        FormatMap;
    FormatMap m_Formats;
    uint32_t m_NextID = 1;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();
