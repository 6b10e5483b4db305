#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"

#include "Runtime/Meshes/Mesh/VertexLayouts.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const VertexChannelsInfo& layout)
{
    FormatMap::iterator found = m_Formats.find(layout);
    if (found == m_Formats.end())
        found = m_Formats.emplace(layout, MeshVertexFormat(layout, m_NextID++, false)).first;
    return &found->second;
}

MeshVertexFormat* MeshVertexFormatManager::GetDefault(unsigned channelMask)
{
    VertexChannelsInfo layout;
    BuildSingleStreamChannelInfo(channelMask, VertexLayouts::kVertexChannelsDefault, layout.channels);
    return GetMeshVertexFormat(layout);
}

void MeshVertexFormatManager::ReleaseAll()
{
    for (FormatMap::value_type& entry : m_Formats)
        entry.second.ClearDeclarations();
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    static MeshVertexFormatManager* s_Manager = VELTO_NEW(MeshVertexFormatManager, kMemDefault)();
    return *s_Manager;
}
