// How a mesh lays out and reshapes its vertex data.
#include "Runtime/Meshes/Mesh/Mesh.h"

#include <cstring>

VertexStreamsLayout Mesh::CalculateStreamsLayout() const
{
    if (!m_Geometry->skinning.skin.empty() || !m_Shapes.channels.empty())
        return VertexLayouts::kVertexStreamsSkinnedHotColdSplit;
    VertexStreamsLayout layout = GetVertexData().GetStreamsLayout();
    const unsigned others = layout.channelMasks[1] | layout.channelMasks[2] | layout.channelMasks[3];
    layout.channelMasks[0] = kShaderChannelsAll & ~others;
    return layout;
}

void Mesh::ResizeVertices(unsigned vertexCount, unsigned channels, unsigned reformatChannels,
    const VertexChannelsLayout& channelsLayout, const VertexStreamsLayout& streamsLayout)
{
    const unsigned current = GetAvailableChannels();
    if (vertexCount == GetVertexCount() && channels == current && reformatChannels == 0)
        return;
    UnshareMeshData();
    if ((current & reformatChannels & (1u << kShaderChannelColor)) != 0
        && channelsLayout.channels[kShaderChannelColor].format != kVertexFormatColor)
        UnswizzleVertexColors(true);
    m_Geometry->vertexData.Resize(
        vertexCount, reformatChannels | (channels & ~current), current & ~channels, streamsLayout, channelsLayout);
    dynamic_array<BoneInfluence>& skin = m_Geometry->skinning.skin;
    if (!skin.empty())
        skin.resize_initialized(GetVertexCount(), BoneInfluence());
    m_StateFlags |= kVertexBuffersDirty;
}

void Mesh::ResizeVertices(unsigned vertexCount, unsigned channels)
{
    ResizeVertices(vertexCount, channels, 0, VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
}

namespace
{
template<typename T>
void CopyIntoChannel(const dynamic_array<T>& values, StrideIterator<T> out, unsigned vertexCount)
{
    if (out.IsNull())
        return;
    const unsigned count = std::min(vertexCount, values.size());
    for (unsigned i = 0; i < count; ++i, ++out)
        *out = values[i];
}
} // namespace

void Mesh::ApplyVersion5Arrays(const dynamic_array<Vector3f>& vertices, const dynamic_array<Vector2f>& uv,
    const dynamic_array<Vector2f>& uv1, const dynamic_array<Vector4f>& tangents, const dynamic_array<Vector3f>& normals,
    const dynamic_array<ColorRGBA32>& colors)
{
    const unsigned count = vertices.size();
    unsigned channels = count != 0 ? 1u << kShaderChannelVertex : 0;
    channels |= normals.empty() ? 0 : 1u << kShaderChannelNormal;
    channels |= colors.empty() ? 0 : 1u << kShaderChannelColor;
    channels |= uv.empty() ? 0 : 1u << kShaderChannelTexCoord0;
    channels |= uv1.empty() ? 0 : 1u << kShaderChannelTexCoord1;
    channels |= tangents.empty() ? 0 : 1u << kShaderChannelTangent;
    // Every array becomes its channel in the default format, whatever the mesh held before.
    ResizeVertices(count, channels, channels, VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
    const VertexData& data = GetVertexData();
    CopyIntoChannel(vertices, data.MakeStrideIterator<Vector3f>(kShaderChannelVertex), count);
    CopyIntoChannel(normals, data.MakeStrideIterator<Vector3f>(kShaderChannelNormal), count);
    CopyIntoChannel(colors, data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor), count);
    CopyIntoChannel(uv, data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0), count);
    CopyIntoChannel(uv1, data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1), count);
    CopyIntoChannel(tangents, data.MakeStrideIterator<Vector4f>(kShaderChannelTangent), count);
}
