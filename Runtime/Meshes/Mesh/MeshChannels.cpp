// Reading one channel of a mesh: plain-array copies and stride iterators.
#include "Runtime/Meshes/Mesh/Mesh.h"

#include <cstring>

namespace
{
// Copies a channel of every vertex into a plain array of the given format, converting.
void ExtractChannel(const VertexData& vertices, int channel, void* destination, ChannelFormatDimension format)
{
    if (!vertices.HasChannel(channel))
        return;
    VertexDataInfo plain;
    plain.SetAsSingleChannel(destination, vertices.GetVertexCount(), channel, format);
    CopyVertexDataChannels(vertices.GetVertexCount(), 1u << channel, vertices, plain);
}

template<typename T>
StrideIterator<T> ChannelIterator(const VertexData& vertices, int channel, int format, int minimumDimension)
{
    const ChannelInfo& info = vertices.GetChannel(channel);
    if (vertices.GetDataPtr() == nullptr || info.dimension < minimumDimension || info.format != format)
        return StrideIterator<T>();
    return vertices.MakeStrideIterator<T>(channel);
}
} // namespace

void Mesh::ExtractVertexArray(Vector3f* destination) const
{
    ExtractChannel(GetVertexData(), kShaderChannelVertex, destination, { kVertexFormatFloat, 3 });
}

void Mesh::ExtractNormalArray(Vector3f* destination) const
{
    ExtractChannel(GetVertexData(), kShaderChannelNormal, destination, { kVertexFormatFloat, 3 });
}

void Mesh::ExtractUvArray(int set, float* destination, int dimension) const
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    ExtractChannel(GetVertexData(), kShaderChannelTexCoord0 + set, destination,
        { kVertexFormatFloat, static_cast<uint8_t>(dimension) });
}

void Mesh::ExtractTangentArray(Vector4f* destination) const
{
    ExtractChannel(GetVertexData(), kShaderChannelTangent, destination, { kVertexFormatFloat, 4 });
}

void Mesh::ExtractColorArray(ColorRGBAf* destination) const
{
    ExtractChannel(GetVertexData(), kShaderChannelColor, destination, { kVertexFormatFloat, 4 });
}

void Mesh::ExtractColorArray(ColorRGBA32* destination) const
{
    ExtractChannel(GetVertexData(), kShaderChannelColor, destination, { kVertexFormatColor, 4 });
}

StrideIterator<Vector3f> Mesh::GetVertexBegin() const
{
    return ChannelIterator<Vector3f>(GetVertexData(), kShaderChannelVertex, kVertexFormatFloat, 3);
}

StrideIterator<Vector3f> Mesh::GetNormalBegin() const
{
    return ChannelIterator<Vector3f>(GetVertexData(), kShaderChannelNormal, kVertexFormatFloat, 3);
}

StrideIterator<Vector4f> Mesh::GetTangentBegin() const
{
    return ChannelIterator<Vector4f>(GetVertexData(), kShaderChannelTangent, kVertexFormatFloat, 4);
}

StrideIterator<Vector2f> Mesh::GetUvBegin(int set) const
{
    if (set < 0 || set > 3)
        return StrideIterator<Vector2f>();
    return ChannelIterator<Vector2f>(GetVertexData(), kShaderChannelTexCoord0 + set, kVertexFormatFloat, 2);
}

StrideIterator<ColorRGBA32> Mesh::GetColorBegin() const
{
    return ChannelIterator<ColorRGBA32>(GetVertexData(), kShaderChannelColor, kVertexFormatColor, 4);
}
