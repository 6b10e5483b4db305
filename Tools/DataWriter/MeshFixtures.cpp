#include "Tools/DataWriter/MeshFixtures.h"

#include "Runtime/Meshes/Mesh/Mesh.h"

#include <cstring>

namespace MeshFixtures
{
void FillPositions(Mesh& mesh, unsigned vertexCount, unsigned channels)
{
    mesh.ResizeVertices(vertexCount, channels | 1u);
    StrideIterator<Vector3f> position = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (unsigned v = 0; v < vertexCount; ++v, ++position)
        *position = Vector3f(float(v), float(2 * v), -float(v));
}

void FillRich(Mesh& mesh, unsigned vertexCount)
{
    const unsigned kChannels = 0x9F;
    const unsigned n = vertexCount < 4 ? 4 : vertexCount;
    FillPositions(mesh, n, kChannels);
    const VertexData& data = mesh.GetVertexData();
    StrideIterator<Vector3f> normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    StrideIterator<ColorRGBA32> color = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    StrideIterator<Vector2f> uv0 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
    StrideIterator<Vector2f> uv1 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
    StrideIterator<Vector4f> tangent = data.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    for (unsigned v = 0; v < n; ++v, ++normal, ++color, ++uv0, ++uv1, ++tangent)
    {
        *normal = Normalize(Vector3f(0.2f * float(v % 4), 1.0f, v % 2 == 0 ? 0.5f : -0.5f));
        *color = ColorRGBA32(static_cast<uint8_t>(10 * v), 200, 30, 255);
        *uv0 = Vector2f(0.25f * float(v % 5), 1.0f - 0.25f * float(v % 5));
        *uv1 = Vector2f(0.5f, 0.125f * float(v % 9));
        *tangent = Vector4f(1.0f, 0.0f, 0.0f, v % 2 == 0 ? 1.0f : -1.0f);
    }
    // Two triangles per run of four vertices.
    MeshGeometryData& geometry = mesh.GetGeometry();
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    for (unsigned first = 0; first + 4 <= n; first += 4)
    {
        const uint16_t quad[6] = { 0, 1, 2, 2, 1, 3 };
        for (uint16_t corner : quad)
            indices.push_back(static_cast<uint16_t>(first + corner));
    }
    geometry.indexBuffer.clear();
    geometry.indexBuffer.resize_initialized(indices.size() * 2, 0);
    memcpy(geometry.indexBuffer.data(), indices.data(), geometry.indexBuffer.size());
    geometry.subMeshes.clear();
    SubMesh subMesh;
    subMesh.indexCount = indices.size();
    subMesh.vertexCount = n;
    geometry.subMeshes.push_back(subMesh);

    MeshSkinningData& skinning = geometry.skinning;
    skinning.bindPose.clear();
    skinning.bindPose.resize_initialized(2, Matrix4x4f::identity);
    skinning.skin.clear();
    skinning.skin.resize_initialized(n, BoneInfluence());
    for (unsigned v = 0; v < n; ++v)
    {
        skinning.skin[v].weight[0] = 0.75f;
        skinning.skin[v].weight[1] = 0.25f;
        skinning.skin[v].boneIndex[0] = static_cast<int>(v % 2);
        skinning.skin[v].boneIndex[1] = static_cast<int>(1 - v % 2);
    }

    BlendShapeData& shapes = mesh.GetWriteBlendShapeDataInternal();
    ClearBlendShapes(shapes);
    dynamic_array<Vector3f> offsets(kMemTempAlloc);
    for (int f = 0; f < 2; ++f)
    {
        offsets.clear();
        offsets.resize_initialized(n, Vector3f(0, 0, 0));
        offsets[1] = Vector3f(0, 0.5f * float(f + 1), 0);
        BlendShape frame;
        SetBlendShapeVertices(offsets.data(), nullptr, nullptr, shapes.vertices, frame, static_cast<int>(n));
        shapes.shapes.push_back(frame);
        shapes.fullWeights.push_back(50.0f * float(f + 1));
    }
    BlendShapeChannel channel;
    InitializeChannel("lift", 0, 2, channel);
    shapes.channels.push_back(channel);
    mesh.RecalculateBounds();
}
} // namespace MeshFixtures
