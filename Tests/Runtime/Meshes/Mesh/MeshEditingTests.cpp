#include "Runtime/Meshes/Mesh/Mesh.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
class MeshEditingTest : public ::testing::Test
{
protected:
    Mesh& MakeWithPositions(unsigned count)
    {
        Mesh& mesh = m_Meshes.Make();
        std::vector<Vector3f> positions(count);
        for (unsigned v = 0; v < count; ++v)
            positions[v] = Vector3f(float(v), float(v % 7), 0.0f);
        EXPECT_TRUE(mesh.SetVertices(positions.data(), count));
        return mesh;
    }

    TestMeshes m_Meshes;
};

std::vector<uint32_t> AsVector(const dynamic_array<uint32_t>& values)
{
    return std::vector<uint32_t>(values.begin(), values.end());
}
} // namespace

TEST_F(MeshEditingTest, AtMostSixtyFiveThousandVerticesAreSet)
{
    std::vector<Vector3f> positions(65001, Vector3f(1, 2, 3));
    Mesh& mesh = m_Meshes.Make();
    ConsoleCapture console;
    EXPECT_FALSE(mesh.SetVertices(positions.data(), 65001));
    EXPECT_TRUE(console.Logged("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(0u, mesh.GetVertexCount());
    console.Clear();
    EXPECT_TRUE(mesh.SetVertices(positions.data(), 65000));
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(65000u, mesh.GetVertexCount());
}

TEST_F(MeshEditingTest, FewerVerticesThanTheIndicesNameAreRefused)
{
    Mesh& mesh = MakeWithPositions(4);
    const uint16_t triangle[] = { 0, 1, 3 };
    ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    const Vector3f three[3] = {};
    ConsoleCapture console;
    EXPECT_FALSE(mesh.SetVertices(three, 3));
    EXPECT_TRUE(console.Logged("Mesh.vertices is too small."));
    EXPECT_EQ(4u, mesh.GetVertexCount());
}

TEST_F(MeshEditingTest, GrownVerticesGetWhiteColoursAndZeroedChannels)
{
    Mesh& mesh = MakeWithPositions(3);
    const ColorRGBA32 colors[3] = { ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4) };
    mesh.SetColors(colors, 3);
    const Vector3f normals[3] = { Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0) };
    mesh.SetNormals(normals, 3);
    const AABB before = mesh.GetBounds();
    const Vector3f five[5]
        = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(9, 9, 9), Vector3f(-9, 0, 0) };
    ASSERT_TRUE(mesh.SetVertices(five, 5));
    const uint8_t white[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    for (int v = 3; v < 5; ++v)
    {
        EXPECT_EQ(0, memcmp(white, &mesh.GetColorBegin()[v], 4)) << v;
        EXPECT_EQ(0.0f, mesh.GetNormalBegin()[v].y) << v;
    }
    EXPECT_EQ(1, mesh.GetColorBegin()[2].r);
    EXPECT_NE(0, memcmp(&before, &mesh.GetBounds(), sizeof(AABB))) << "a new count recomputes the bounds";
    const AABB grown = mesh.GetBounds();
    mesh.SetVertices(five, 5);
    EXPECT_EQ(0, memcmp(&grown, &mesh.GetBounds(), sizeof(AABB)));
}

TEST_F(MeshEditingTest, ChannelArraysMustMatchTheVertexCount)
{
    Mesh& mesh = MakeWithPositions(3);
    const Vector3f two[2] = {};
    ConsoleCapture console;
    mesh.SetNormals(two, 2);
    EXPECT_TRUE(console.Logged(
        "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    EXPECT_FALSE(mesh.HasChannel(kShaderChannelNormal));
    console.Clear();
    const float uv[6] = {};
    mesh.SetUv(4, uv, 2, 3);
    mesh.SetUv(0, uv, 0, 3);
    mesh.SetUv(0, uv, 5, 3);
    EXPECT_TRUE(console.Logged(kNothingLogged));
    mesh.SetUv(2, uv, 2, 3);
    EXPECT_TRUE(mesh.HasChannel(kShaderChannelTexCoord2));
    EXPECT_EQ(kShaderChannelTexCoord2, mesh.GetPreferredTexCoordChannel(kShaderChannelTexCoord3));
    EXPECT_EQ(-1, mesh.GetPreferredTexCoordChannel(kShaderChannelTexCoord1));
    const Vector3f normals[3] = {};
    mesh.SetNormals(normals, 3);
    mesh.SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh.HasChannel(kShaderChannelNormal));
    BoneInfluence weights[2];
    EXPECT_FALSE(mesh.SetBoneWeights(weights, 2));
    EXPECT_TRUE(console.Logged("Mesh.boneWeights is out of bounds."));
}

TEST_F(MeshEditingTest, TriangleIndicesComeInThrees)
{
    Mesh& mesh = MakeWithPositions(8);
    const uint16_t seven[] = { 0, 1, 2, 3, 4, 5, 6 };
    ConsoleCapture console;
    EXPECT_FALSE(mesh.SetIndices(seven, 7, 0, kPrimitiveTriangles));
    EXPECT_TRUE(
        console.Logged("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."));
    console.Clear();
    EXPECT_TRUE(mesh.SetIndices(seven, 7, 0, kPrimitiveLines));
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(7u, mesh.GetSubMesh(0).indexCount);
    EXPECT_EQ(7u, mesh.GetSubMesh(0).vertexCount);

    const uint32_t wide[] = { 7, 6, 5 };
    EXPECT_TRUE(mesh.SetIndices(wide, 3, 0, kPrimitiveTriangles));
    const uint32_t outside[] = { 7, 8, 5 };
    EXPECT_FALSE(mesh.SetIndices(outside, 3, 0, kPrimitiveTriangles));
    EXPECT_TRUE(console.Logged("Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 8"));
    dynamic_array<uint32_t> indices;
    mesh.GetIndices(indices, 0);
    EXPECT_EQ(std::vector<uint32_t>({ 7, 6, 5 }), AsVector(indices));
}

// A topology outside the enumeration would index the device's tables out of bounds when drawn:
// it is refused by name, whoever sets it, and the sub-mesh keeps what it had.
TEST_F(MeshEditingTest, TopologiesOutsideTheEnumerationAreRefusedByName)
{
    struct BadTopology
    {
        int topology;
        const char* error;
    };
    const BadTopology kBadTopologies[] = {
        { -1, "Failed setting triangles. Topology -1 is not a mesh topology (0 to 5)." },
        { kPrimitiveTypeCount, "Failed setting triangles. Topology 6 is not a mesh topology (0 to 5)." },
        { 1000, "Failed setting triangles. Topology 1000 is not a mesh topology (0 to 5)." },
        { INT32_MIN, "Failed setting triangles. Topology -2147483648 is not a mesh topology (0 to 5)." },
    };
    Mesh& mesh = MakeWithPositions(4);
    const uint16_t kept[] = { 0, 1, 2 };
    ASSERT_TRUE(mesh.SetIndices(kept, 3, 0, kPrimitiveTriangles));
    const uint16_t quad16[] = { 0, 1, 2, 3 };
    const uint32_t quad32[] = { 0, 1, 2, 3 };
    for (const BadTopology& c : kBadTopologies)
    {
        SCOPED_TRACE(c.topology);
        ConsoleCapture console;
        EXPECT_FALSE(mesh.SetIndices(quad16, 4, 0, c.topology));
        EXPECT_TRUE(console.Logged(c.error));
        console.Clear();
        EXPECT_FALSE(mesh.SetIndices(quad32, 4, 0, c.topology));
        EXPECT_TRUE(console.Logged(c.error));
        EXPECT_EQ(kPrimitiveTriangles, mesh.GetSubMesh(0).topology);
        dynamic_array<uint32_t> indices;
        mesh.GetIndices(indices, 0);
        EXPECT_EQ(std::vector<uint32_t>({ 0, 1, 2 }), AsVector(indices));
    }
    // Every value of the enumeration is taken.
    for (int topology = 0; topology < kPrimitiveTypeCount; ++topology)
    {
        ConsoleCapture console;
        EXPECT_TRUE(mesh.SetIndices(quad16, topology == kPrimitiveTriangles ? 3 : 4, 0, topology)) << topology;
        EXPECT_TRUE(console.Logged(kNothingLogged));
    }
}

TEST_F(MeshEditingTest, TrianglesOfEverySubMeshInOrder)
{
    Mesh& mesh = MakeWithPositions(6);
    mesh.SetSubMeshCount(2);
    const uint16_t triangle[] = { 0, 1, 2 };
    const uint16_t quad[] = { 2, 3, 4, 5 };
    ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh.SetIndices(quad, 4, 1, kPrimitiveQuads));
    EXPECT_EQ(6u, mesh.GetSubMesh(1).firstByte);
    dynamic_array<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    EXPECT_EQ(std::vector<uint32_t>({ 0, 1, 2, 2, 3, 4, 2, 4, 5 }), AsVector(triangles));
    uint32_t third[3];
    EXPECT_TRUE(mesh.ExtractTriangle(2, third));
    EXPECT_EQ(5u, third[2]);
    EXPECT_FALSE(mesh.ExtractTriangle(3, third));

    // Growing the first sub-mesh moves the second behind it.
    const uint16_t two[] = { 0, 1, 2, 2, 1, 0 };
    ASSERT_TRUE(mesh.SetIndices(two, 6, 0, kPrimitiveTriangles));
    EXPECT_EQ(12u, mesh.GetSubMesh(1).firstByte);
    mesh.GetTriangles(triangles, 1);
    EXPECT_EQ(std::vector<uint32_t>({ 2, 3, 4, 2, 4, 5 }), AsVector(triangles));

    mesh.SetSubMeshCount(0);
    EXPECT_EQ(0, mesh.GetSubMeshCount());
    EXPECT_EQ(0u, mesh.GetTotalIndexCount());
}

TEST_F(MeshEditingTest, NormalsFollowTheFaces)
{
    Mesh& mesh = m_Meshes.Make();
    const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    mesh.SetVertices(positions, 3);
    const uint16_t triangle[] = { 0, 1, 2 };
    mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles);
    mesh.RecalculateNormals();
    ASSERT_TRUE(mesh.HasChannel(kShaderChannelNormal));
    EXPECT_FLOAT_EQ(1.0f, mesh.GetNormalBegin()[1].z);
    EXPECT_FLOAT_EQ(0.5f, mesh.GetSubMesh(0).localAABB.m_Center.x);
}

TEST_F(MeshEditingTest, RawStreamCopiesCheckTheirSizes)
{
    Mesh& mesh = MakeWithPositions(2);
    const float values[6] = { 1, 2, 3, 4, 5, 6 };
    ConsoleCapture console;
    mesh.SetVertexData(values, 8, 2, 0, 0);
    EXPECT_TRUE(console.Logged("Array in SetVertexData() has wrong element size. Got 8 but expected 12."));
    console.Clear();
    mesh.SetVertexData(values, 12, 2, 1, 0);
    EXPECT_TRUE(console.Logged("Invalid count in SetVertexDataRange()"));
    console.Clear();
    mesh.SetVertexData(values, 12, 2, 0, 4);
    EXPECT_TRUE(console.Logged("Invalid stream index in SetVertexData"));
    console.Clear();
    mesh.SetVertexData(values, 12, 2, 0, 0);
    EXPECT_TRUE(console.Logged(kNothingLogged));
    float out[6] = {};
    mesh.GetVertexData(out, 12, 2, 0);
    EXPECT_EQ(0, memcmp(values, out, sizeof(out)));
    mesh.GetVertexData(out, 12, 3, 0);
    EXPECT_TRUE(console.Logged("Array in GetVertexData() has wrong size. Got 3 but expected 2."));
}

TEST_F(MeshEditingTest, ClearingLeavesOneEmptySubMesh)
{
    Mesh& mesh = m_Meshes.Make();
    TestMeshes::FillRich(mesh);
    mesh.Clear(true);
    EXPECT_EQ(1, mesh.GetSubMeshCount());
    EXPECT_EQ(0u, mesh.GetVertexCount());
    EXPECT_EQ(0x9Fu, mesh.GetAvailableChannels()) << "the layout is kept";
    EXPECT_TRUE(mesh.GetBoneWeights().empty());
    EXPECT_TRUE(mesh.GetBlendShapeData().channels.empty());
    TestMeshes::FillRich(mesh);
    mesh.Clear(false);
    EXPECT_EQ(0u, mesh.GetAvailableChannels());
}

TEST_F(MeshEditingTest, SwappedBlendShapesAreCopies)
{
    Mesh& source = m_Meshes.Make();
    TestMeshes::FillRich(source);
    Mesh& mesh = MakeWithPositions(4);
    mesh.SwapBlendShapeData(source.GetBlendShapeData());
    EXPECT_STREQ("lift", GetChannelName(mesh.GetBlendShapeData(), 0));
    ClearBlendShapes(source.GetWriteBlendShapeDataInternal());
    EXPECT_EQ(2u, mesh.GetBlendShapeData().shapes.size());
}
