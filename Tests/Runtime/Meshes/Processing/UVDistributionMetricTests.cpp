#include "Runtime/Meshes/Processing/UVDistributionMetric.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// count equal right triangles of legs 2 side by side, with texture coordinates at half the
// world scale; the last `stretched` of them get tiny texture coordinates instead.
void FillRightTriangles(Mesh& mesh, int count, int stretched)
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices;
    for (int t = 0; t < count; ++t)
    {
        const float x = 3.0f * float(t);
        const Vector3f corners[3] = { Vector3f(x, 0, 0), Vector3f(x + 2, 0, 0), Vector3f(x, 2, 0) };
        const float uvScale = t >= count - stretched ? 0.01f : 0.5f;
        for (const Vector3f& corner : corners)
        {
            indices.push_back(static_cast<uint16_t>(positions.size()));
            positions.push_back(corner);
            uvs.push_back(Vector2f((corner.x - x) * uvScale, corner.y * uvScale));
        }
    }
    TestMeshes::FillPositions(
        mesh, static_cast<unsigned>(positions.size()), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    ASSERT_TRUE(mesh.SetVertices(positions.data(), static_cast<unsigned>(positions.size())));
    mesh.SetUv(0, uvs.data(), static_cast<unsigned>(uvs.size()));
    TestMeshes::SetIndices(mesh, indices);
    TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, static_cast<uint32_t>(indices.size()));
}
} // namespace

TEST(UVDistributionMetricTest, EqualTrianglesAtHalfScaleGiveFourAndTheLargestTenthIsNotExamined)
{
    TestMeshes meshes;
    Mesh& mesh = meshes.Make();
    // 25 triangles: 23 are examined, so the two stretched ones at the end never count.
    FillRightTriangles(mesh, 25, 2);
    EXPECT_FLOAT_EQ(4.0f, ApproximateUVDistribution(mesh, 0));

    Mesh& more = meshes.Make();
    FillRightTriangles(more, 25, 3);
    EXPECT_GT(ApproximateUVDistribution(more, 0), 4.0f);
}

TEST(UVDistributionMetricTest, WithoutTrianglesTheDefaultMetricStands)
{
    TestMeshes meshes;
    Mesh& mesh = meshes.Make();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(64.0f, GetDefaultMetric(scale));
    EXPECT_EQ(1.0f, ApproximateUVDistribution(mesh, 0));
    EXPECT_FLOAT_EQ(64.0f, ApproximateUVDistribution(&scale, mesh, Vector2f(1, 1), 1e-9f, 0));
}

TEST(UVDistributionMetricTest, EdgeRatiosTakeTheLargestAndIgnoreShortEdges)
{
    const float ratio = EvalTriUVUsingEdgeLen(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0), Vector2f(0, 0),
        Vector2f(1, 0), Vector2f(0, 1), 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(9.0f, ratio);
    EXPECT_EQ(0.0f,
        EvalTriUVUsingEdgeLen(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0), Vector2f(0, 0), Vector2f(0, 0),
            Vector2f(0, 0), 0.0f, 0.0f));
}
