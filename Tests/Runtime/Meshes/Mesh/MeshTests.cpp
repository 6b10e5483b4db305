#include "Runtime/Meshes/Mesh/Mesh.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tools/DataWriter/MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MeshTestSupport;

namespace
{
// A sub-mesh as version 1 stored it, with its strip flag after the bounds.
struct SubMeshVersion1
{
    uint32_t firstByte = 4;
    uint32_t indexCount = 6;
    int topology = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 3;
    AABB localAABB = AABB::zero;
    uint32_t isTriStrip = 7;

    static const char* GetTypeString() { return "SubMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(topology, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};

bool SameAABB(const AABB& a, const AABB& b)
{
    return memcmp(&a, &b, sizeof(AABB)) == 0;
}

class MeshTest : public ::testing::Test
{
protected:
    TestMeshes m_Meshes;
};
} // namespace

TEST_F(MeshTest, ANewMeshHasOneEmptySubMeshAndNoVertices)
{
    Mesh& mesh = m_Meshes.Make();
    ASSERT_EQ(1, mesh.GetSubMeshCount());
    const SubMesh& subMesh = mesh.GetSubMesh(0);
    EXPECT_EQ(0, subMesh.topology);
    EXPECT_EQ(0u, subMesh.firstByte + subMesh.indexCount + subMesh.firstVertex + subMesh.vertexCount);
    EXPECT_TRUE(SameAABB(AABB::zero, subMesh.localAABB));
    EXPECT_EQ(0u, mesh.GetVertexCount());
    EXPECT_TRUE(mesh.CanAccessFromScript());
    EXPECT_EQ(Mesh::kVertexBuffersDirty | Mesh::kIndexBufferDirty, mesh.GetStateFlags());
    EXPECT_EQ(1, mesh.GetGeometry().GetRefCount());
}

TEST_F(MeshTest, VersionOneSubMeshesReadTheirStripFlagAsTopology)
{
    SubMeshVersion1 stored;
    const dynamic_array<uint8_t> bytes = WriteStream<false>(stored);
    SubMesh subMesh;
    ReadSafe(stored, bytes, subMesh);
    EXPECT_EQ(kPrimitiveTriangleStrip, subMesh.topology);
    EXPECT_EQ(6u, subMesh.indexCount);
    stored.isTriStrip = 0;
    SubMesh list;
    ReadSafe(stored, WriteStream<false>(stored), list);
    EXPECT_EQ(kPrimitiveTriangles, list.topology);
}

TEST_F(MeshTest, RoundTripsThroughEveryReader)
{
    Mesh& source = m_Meshes.Make();
    TestMeshes::FillRich(source);
    const dynamic_array<uint8_t> stored = WriteStream<false>(source);

    Mesh& little = m_Meshes.Make();
    ASSERT_TRUE(ReadStream<false>(little, stored));
    Mesh& big = m_Meshes.Make();
    ASSERT_TRUE(ReadStream<true>(big, WriteStream<true>(source)));
    Mesh& safe = m_Meshes.Make();
    ReadObjectSafe(source, stored, safe);
    for (Mesh* read : { &little, &big, &safe })
    {
        EXPECT_TRUE(SameBytes(stored, WriteStream<false>(*read)));
        EXPECT_EQ(4u, read->GetVertexCount());
        EXPECT_EQ(0x9Fu, read->GetAvailableChannels());
        ASSERT_EQ(1, read->GetSubMeshCount());
        EXPECT_EQ(6u, read->GetSubMesh(0).indexCount);
        EXPECT_TRUE(SameAABB(source.GetBounds(), read->GetBounds()));
        EXPECT_EQ(0,
            memcmp(source.GetVertexData().GetDataPtr(), read->GetVertexData().GetDataPtr(),
                source.GetVertexData().GetDataSize()));
        EXPECT_EQ(0, memcmp(source.GetGeometry().indexBuffer.data(), read->GetGeometry().indexBuffer.data(), 12));
        EXPECT_STREQ("lift", GetChannelName(read->GetBlendShapeData(), 0));
    }
}

TEST_F(MeshTest, CompressedMeshesGoThroughTheirPackedFormOnlyInFiles)
{
    Mesh& source = m_Meshes.Make();
    TestMeshes::FillRich(source);
    source.SetMeshCompression(1);
    const dynamic_array<uint8_t> file = WriteStream<false>(source);
    Mesh& fromFile = m_Meshes.Make();
    ASSERT_TRUE(ReadStream<false>(fromFile, file));
    ASSERT_EQ(4u, fromFile.GetVertexCount());
    // Positions span 0..6 on y: one 20-bit step of that range.
    const float step = 6.0f / float((1 << 20) - 1);
    for (int v = 0; v < 4; ++v)
    {
        const Vector3f expected = source.GetVertexBegin()[v];
        const Vector3f read = fromFile.GetVertexBegin()[v];
        EXPECT_NEAR(expected.x, read.x, step);
        EXPECT_NEAR(expected.y, read.y, step);
        EXPECT_NEAR(expected.z, read.z, step);
    }
    EXPECT_EQ(0, memcmp(source.GetGeometry().indexBuffer.data(), fromFile.GetGeometry().indexBuffer.data(), 12));
    ASSERT_EQ(4u, fromFile.GetBoneWeights().size());
    EXPECT_NEAR(0.75f, fromFile.GetBoneWeights()[1].weight[0], 1.0f / 31);

    Mesh& copy = m_Meshes.Make();
    ASSERT_TRUE(CopySerialized(source, copy));
    // The copy is awakened, which lays a skinned mesh out in its hot/cold streams: compare values.
    Vector3f expected[4], copied[4];
    source.ExtractVertexArray(expected);
    copy.ExtractVertexArray(copied);
    EXPECT_EQ(0, memcmp(expected, copied, sizeof(expected)));
    source.ExtractNormalArray(expected);
    copy.ExtractNormalArray(copied);
    EXPECT_EQ(0, memcmp(expected, copied, sizeof(expected)));
}

TEST_F(MeshTest, BoneBoundsNeedEveryIndexInsideTheBindPoses)
{
    struct Case
    {
        const char* what;
        int boneIndex;
        const char* error;
        unsigned boxes;
    } cases[] = {
        { "inside", 1, kNothingLogged, 5 },
        { "one past the last", 5, "Bone influences index is not within the number of bones.", 0 },
        { "negative", -1, "Bone influences index is not within the number of bones.", 0 },
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = m_Meshes.Make();
        TestMeshes::FillPositions(mesh, 3);
        MeshSkinningData& skinning = mesh.GetGeometry().skinning;
        skinning.bindPose.resize_initialized(5, Matrix4x4f::identity);
        skinning.skin.resize_initialized(3, BoneInfluence());
        skinning.skin[2].weight[0] = 1.0f;
        skinning.skin[2].boneIndex[0] = c.boneIndex;
        ConsoleCapture console;
        const dynamic_array<MinMaxAABB>& bounds = mesh.GetCachedBonesBounds();
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
        ASSERT_EQ(c.boxes, bounds.size()) << c.what;
        if (c.boxes != 0)
        {
            EXPECT_EQ(Vector3f(2, 4, -2), bounds[1].m_Max) << c.what;
            EXPECT_FALSE(bounds[0].IsValid()) << c.what;
        }
    }
}

TEST_F(MeshTest, BoneBoundsWidenByTheBlendShapes)
{
    Mesh& mesh = m_Meshes.Make();
    TestMeshes::FillRich(mesh);
    // Only vertex 1, at (1, 2, -1), moves with bone 1; its blend-shape frames lift it by up to 1.
    dynamic_array<BoneInfluence>& skin = mesh.GetGeometry().skinning.skin;
    for (uint32_t v = 0; v < skin.size(); ++v)
    {
        skin[v] = BoneInfluence();
        skin[v].weight[0] = 1.0f;
        skin[v].boneIndex[0] = v == 1 ? 1 : 0;
    }
    const dynamic_array<MinMaxAABB>& bounds = mesh.GetCachedBonesBounds();
    ASSERT_EQ(2u, bounds.size());
    EXPECT_FLOAT_EQ(2.0f, bounds[1].m_Min.y);
    EXPECT_FLOAT_EQ(3.0f, bounds[1].m_Max.y);
}

TEST_F(MeshTest, AwakeEmptiesSubMeshesThatLeaveTheIndicesOrTheVertices)
{
    struct Case
    {
        const char* what;
        uint32_t firstIndex;
        uint32_t indexCount;
        uint16_t lastIndex;
        const char* error;
    } cases[] = {
        { "valid", 0, 3, 2, kNothingLogged },
        { "past the index buffer", 2, 3, 2, "sub-mesh 0 is emptied because its indices lie outside the index buffer" },
        { "count wraps around", 1, 0x80000000u, 2, "its indices lie outside the index buffer" },
        { "index past the vertices", 0, 3, 3, "its indices name vertices the mesh does not have" },
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = m_Meshes.Make();
        mesh.SetName("Rock");
        TestMeshes::FillPositions(mesh, 3);
        TestMeshes::SetIndices(mesh, { 0, 1, c.lastIndex });
        TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, c.firstIndex, c.indexCount);
        ConsoleCapture console;
        mesh.AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
        if (c.error != kNothingLogged)
        {
            EXPECT_TRUE(console.Contains("Mesh 'Rock'")) << c.what;
            EXPECT_EQ(0u, mesh.GetSubMesh(0).indexCount) << c.what;
        }
        EXPECT_NE(0u, mesh.GetMeshID()) << c.what;
    }
}

TEST_F(MeshTest, QueriesCountPrimitivesAndTopologies)
{
    Mesh& mesh = m_Meshes.Make();
    TestMeshes::FillPositions(mesh, 4);
    TestMeshes::SetIndices(mesh, { 0, 1, 2, 0, 1, 2, 2, 3, 0, 1, 2, 3 });
    TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, 3);
    TestMeshes::AddSubMesh(mesh, kPrimitiveTriangleStrip, 3, 5);
    TestMeshes::AddSubMesh(mesh, kPrimitiveQuads, 8, 4);
    EXPECT_EQ(1 + 3 + 2, mesh.GetPrimitiveCount());
    EXPECT_EQ(1 + 1, mesh.CalculateTriangleCount()) << "two windows of the strip repeat an index";
    EXPECT_EQ(0x7u, mesh.GetTopologyMask());
    EXPECT_TRUE(mesh.ValidateVertexCount(4));
    EXPECT_FALSE(mesh.ValidateVertexCount(3));
    EXPECT_EQ(nullptr, mesh.GetSubMeshBuffer16(3));
    mesh.GetGeometry().subMeshes[2].vertexCount = 300;
    EXPECT_TRUE(mesh.IsSuitableSizeForDynamicBatching());
    mesh.GetGeometry().subMeshes[2].vertexCount = 301;
    EXPECT_FALSE(mesh.IsSuitableSizeForDynamicBatching());
}

TEST_F(MeshTest, SharedGeometryIsCopiedBeforeAChange)
{
    Mesh& mesh = m_Meshes.Make();
    TestMeshes::FillPositions(mesh, 3);
    MeshGeometryData* held = mesh.AcquireSharedMeshData();
    TestMeshes::FillPositions(mesh, 5);
    EXPECT_NE(held, &mesh.GetGeometry());
    EXPECT_EQ(3u, held->vertexData.GetVertexCount());
    EXPECT_EQ(5u, mesh.GetVertexCount());
    EXPECT_EQ(1, held->GetRefCount());
    held->Release();
}

TEST_F(MeshTest, ExtractsConvertChannelsIntoPlainArrays)
{
    Mesh& mesh = m_Meshes.Make();
    TestMeshes::FillRich(mesh);
    ColorRGBAf colors[4];
    mesh.ExtractColorArray(colors);
    EXPECT_FLOAT_EQ(200.0f / 255.0f, colors[2].g);
    float uv[8];
    mesh.ExtractUvArray(1, uv, 2);
    EXPECT_FLOAT_EQ(0.375f, uv[7]);
    EXPECT_TRUE(mesh.GetUvBegin(2).IsNull());
    EXPECT_TRUE(mesh.GetColorBegin().GetPointer() != nullptr);
}

TEST_F(MeshTest, VersionFiveMeshesLayTheirChannelArraysIntoVertexData)
{
    MeshFixtures::MeshVersion5 stored;
    for (int v = 0; v < 3; ++v)
    {
        stored.m_Vertices.push_back(Vector3f(float(v), 1.0f, 0.0f));
        stored.m_UV.push_back(Vector2f(0.5f, float(v)));
    }
    // Fewer colours than vertices: the rest stay as the resize left them.
    stored.m_Colors.push_back(ColorRGBA32(255, 0, 0, 255));
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "Mesh", &tree, 0);
    const dynamic_array<uint8_t> bytes = WriteStream<false>(stored);
    Mesh& mesh = m_Meshes.Make();
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    mesh.VirtualRedirectTransfer(reader);
    ASSERT_EQ(3u, mesh.GetVertexCount());
    EXPECT_EQ(0x0Du, mesh.GetAvailableChannels()) << "position, colour and the first texture set";
    EXPECT_EQ(2.0f, mesh.GetVertexBegin()[2].x);
    EXPECT_EQ(2.0f, mesh.GetUvBegin(0)[2].y);
    EXPECT_EQ(255, mesh.GetColorBegin()[0].r);
    EXPECT_STREQ("old", mesh.GetName());
}
