#include "Runtime/Meshes/Processing/MeshOptimization.h"
#include "Runtime/Meshes/Processing/VertexCacheOptimizer.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint32_t> RunOptimizer(bool optimize, const std::vector<uint32_t>& in, unsigned vertexCount)
{
    std::vector<uint32_t> out(in.size());
    const unsigned triangles = static_cast<unsigned>(in.size() / 3);
    if (optimize)
        VertexCacheOptimizer(vertexCount).OptimizeTriangles(out.data(), vertexCount, in.data(), triangles);
    else
        VertexCacheDeOptimizer(vertexCount).DeOptimizeTriangles(out.data(), vertexCount, in.data(), triangles);
    return out;
}

std::vector<uint32_t> Triangles(const Mesh& mesh, int subMesh)
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles, subMesh);
    return std::vector<uint32_t>(triangles.begin(), triangles.end());
}
} // namespace

TEST(VertexCacheOptimizerTest, TrianglesSharingAnEdgeAreEmittedOneAfterTheOther)
{
    // 0 and 2 share the edge (0, 1); 1 stands apart.
    const std::vector<uint32_t> in = { 0, 1, 2, 5, 6, 7, 1, 0, 3 };
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 2, 1, 0, 3, 5, 6, 7 }), RunOptimizer(true, in, 8));
    // Without shared vertices the input order stands.
    const std::vector<uint32_t> apart = { 0, 1, 2, 3, 4, 5 };
    EXPECT_EQ(apart, RunOptimizer(true, apart, 6));
}

TEST(VertexCacheOptimizerTest, TheDeOptimizerTakesATriangleWithNoCachedVertexAtOnce)
{
    const std::vector<uint32_t> in = { 0, 1, 2, 1, 0, 3, 5, 6, 7, 2, 1, 4 };
    // After the first, triangle 2 shares nothing: it is taken before the others.
    const std::vector<uint32_t> out = RunOptimizer(false, in, 8);
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 2, 5, 6, 7 }), std::vector<uint32_t>(out.begin(), out.begin() + 6));

    VertexCacheDeOptimizer cache(8);
    std::vector<uint32_t> written(12);
    cache.DeOptimizeTriangles(written.data(), 8, in.data(), 4);
    VertexCacheOptimizer best(8);
    best.OptimizeTriangles(written.data(), 8, in.data(), 4);
    EXPECT_GE(cache.GetMisses(), best.GetMisses());
    EXPECT_EQ(12, cache.GetMisses() + cache.GetHits());
}

TEST(VertexCacheOptimizerTest, TheCacheForgetsItsOldestEntryAfterSixteen)
{
    VertexCacheSimulator cache(32);
    uint32_t out[3];
    for (uint32_t t = 0; t < 6; ++t)
    {
        const uint32_t triangle[3] = { 3 * t, 3 * t + 1, 3 * t + 2 };
        cache.Emit(triangle, out);
    }
    EXPECT_EQ(18, cache.GetMisses());
    EXPECT_FALSE(cache.IsCached(0));
    EXPECT_FALSE(cache.IsCached(1));
    EXPECT_TRUE(cache.IsCached(2));
    EXPECT_TRUE(cache.IsCached(17));
}

class MeshOptimizationTest : public ::testing::Test
{
protected:
    TestMeshes m_Meshes;
};

TEST_F(MeshOptimizationTest, IndexBuffersAreReorderedPerSubMeshAsTriangleLists)
{
    Mesh& mesh = m_Meshes.Make();
    TestMeshes::FillPositions(mesh, 8);
    TestMeshes::SetIndices(mesh, { 0, 1, 2, 5, 6, 7, 1, 0, 3, 4, 5, 6, 7 });
    TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, 9);
    TestMeshes::AddSubMesh(mesh, kPrimitiveTriangleStrip, 9, 4);
    OptimizeIndexBuffers(mesh);
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 2, 1, 0, 3, 5, 6, 7 }), Triangles(mesh, 0));
    EXPECT_EQ(kPrimitiveTriangles, mesh.GetSubMesh(1).topology);
    EXPECT_EQ(6u, mesh.GetSubMesh(1).indexCount);
    DeOptimizeIndexBuffers(mesh);
    EXPECT_EQ(9u, mesh.GetSubMesh(0).indexCount);
}

TEST_F(MeshOptimizationTest, ReorderingDropsUnusedVerticesWithTheirSkinAndBlendShapes)
{
    Mesh& mesh = m_Meshes.Make();
    TestMeshes::FillPositions(mesh, 6);
    // Vertices 0, 3 and 4 are never used; first use order is 5, 1, 2.
    TestMeshes::SetIndices(mesh, { 5, 1, 2, 2, 1, 5 });
    TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, 6);
    std::vector<BoneInfluence> skin(6);
    for (int v = 0; v < 6; ++v)
        skin[static_cast<size_t>(v)].boneIndex[0] = 10 + v;
    ASSERT_TRUE(mesh.SetBoneWeights(skin.data(), 6));

    BlendShapeData& shapes = mesh.GetWriteBlendShapeDataInternal();
    const uint32_t indices[5] = { 2, 0, 5, 3, 4 };
    for (uint32_t index : indices)
    {
        BlendShapeVertex entry;
        entry.index = index;
        entry.vertex = Vector3f(float(index), 0, 0);
        shapes.vertices.push_back(entry);
    }
    BlendShape moving, dropped;
    moving.firstVertex = 0, moving.vertexCount = 3;
    dropped.firstVertex = 3, dropped.vertexCount = 2;
    shapes.shapes.push_back(moving);
    shapes.shapes.push_back(dropped);

    OptimizeReorderVertexBuffer(mesh);
    ASSERT_EQ(3u, mesh.GetVertexCount());
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 2, 2, 1, 0 }), Triangles(mesh, 0));
    EXPECT_EQ(Vector3f(5, 10, -5), mesh.GetVertexBegin()[0]);
    EXPECT_EQ(Vector3f(1, 2, -1), mesh.GetVertexBegin()[1]);
    ASSERT_EQ(3u, mesh.GetBoneWeights().size());
    EXPECT_EQ(15, mesh.GetBoneWeights()[0].boneIndex[0]);
    EXPECT_EQ(12, mesh.GetBoneWeights()[2].boneIndex[0]);

    const BlendShapeData& after = mesh.GetBlendShapeData();
    ASSERT_EQ(2u, after.shapes.size());
    EXPECT_EQ(2u, after.shapes[0].vertexCount);
    EXPECT_EQ(0u, after.shapes[0].firstVertex);
    // Sorted by new index: vertex 5 became 0, vertex 2 became 2.
    EXPECT_EQ(0u, after.vertices[0].index);
    EXPECT_EQ(2u, after.vertices[1].index);
    EXPECT_EQ(0u, after.shapes[1].vertexCount);
    EXPECT_EQ(2u, after.shapes[1].firstVertex);
    EXPECT_EQ(2u, after.vertices.size());
}
