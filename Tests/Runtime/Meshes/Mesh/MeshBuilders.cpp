#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

TestMeshes::TestMeshes()
{
    PrepareSerialTestObjects();
}

TestMeshes::~TestMeshes()
{
    DestroyAll();
}

void TestMeshes::DestroyAll()
{
    for (Mesh* mesh : m_Meshes)
        DestroySingleObject(mesh);
    m_Meshes.clear();
}

Mesh& TestMeshes::Make()
{
    Mesh* mesh = MakeSerialTestObject<Mesh>();
    m_Meshes.push_back(mesh);
    return *mesh;
}

void TestMeshes::FillPositions(Mesh& mesh, unsigned vertexCount, unsigned channels)
{
    mesh.ResizeVertices(vertexCount, channels | 1u);
    StrideIterator<Vector3f> position = mesh.GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (unsigned v = 0; v < vertexCount; ++v, ++position)
        *position = Vector3f(float(v), float(2 * v), -float(v));
}

void TestMeshes::SetIndices(Mesh& mesh, const std::vector<uint16_t>& indices)
{
    dynamic_array<uint8_t>& buffer = mesh.GetGeometry().indexBuffer;
    buffer.clear();
    buffer.resize_initialized(static_cast<uint32_t>(indices.size() * 2), 0);
    memcpy(buffer.data(), indices.data(), buffer.size());
    mesh.GetGeometry().subMeshes.clear();
}

void TestMeshes::AddSubMesh(Mesh& mesh, int topology, uint32_t firstIndex, uint32_t indexCount)
{
    SubMesh subMesh;
    subMesh.topology = topology;
    subMesh.firstByte = firstIndex * 2;
    subMesh.indexCount = indexCount;
    subMesh.vertexCount = mesh.GetVertexCount();
    mesh.GetGeometry().subMeshes.push_back(subMesh);
}

void TestMeshes::FillRich(Mesh& mesh)
{
    const unsigned kAll = 0x9F;
    FillPositions(mesh, 4, kAll);
    const VertexData& data = mesh.GetVertexData();
    StrideIterator<Vector3f> normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    StrideIterator<ColorRGBA32> color = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    StrideIterator<Vector2f> uv0 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
    StrideIterator<Vector2f> uv1 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
    StrideIterator<Vector4f> tangent = data.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    for (int v = 0; v < 4; ++v, ++normal, ++color, ++uv0, ++uv1, ++tangent)
    {
        *normal = Normalize(Vector3f(0.2f * v, 1.0f, v % 2 == 0 ? 0.5f : -0.5f));
        *color = ColorRGBA32(static_cast<uint8_t>(10 * v), 200, 30, 255);
        *uv0 = Vector2f(0.25f * v, 1.0f - 0.25f * v);
        *uv1 = Vector2f(0.5f, 0.125f * v);
        *tangent = Vector4f(1.0f, 0.0f, 0.0f, v % 2 == 0 ? 1.0f : -1.0f);
    }
    SetIndices(mesh, { 0, 1, 2, 2, 1, 3 });
    AddSubMesh(mesh, kPrimitiveTriangles, 0, 6);

    MeshSkinningData& skinning = mesh.GetGeometry().skinning;
    skinning.bindPose.resize_initialized(2, Matrix4x4f::identity);
    skinning.skin.resize_initialized(4, BoneInfluence());
    for (int v = 0; v < 4; ++v)
    {
        skinning.skin[v].weight[0] = 0.75f;
        skinning.skin[v].weight[1] = 0.25f;
        skinning.skin[v].boneIndex[0] = v % 2;
        skinning.skin[v].boneIndex[1] = 1 - v % 2;
    }

    BlendShapeData& shapes = mesh.GetWriteBlendShapeDataInternal();
    for (int f = 0; f < 2; ++f)
    {
        const Vector3f offsets[4]
            = { Vector3f(0, 0, 0), Vector3f(0, 0.5f * (f + 1), 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0) };
        BlendShape frame;
        SetBlendShapeVertices(offsets, nullptr, nullptr, shapes.vertices, frame, 4);
        shapes.shapes.push_back(frame);
        shapes.fullWeights.push_back(50.0f * (f + 1));
    }
    BlendShapeChannel channel;
    InitializeChannel("lift", 0, 2, channel);
    shapes.channels.push_back(channel);
    mesh.SetBounds(AABB(Vector3f(1.5f, 3.0f, -1.5f), Vector3f(1.5f, 3.0f, 1.5f)));
}
