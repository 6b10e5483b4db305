#include "Modules/AI/NavMesh/HeightMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshPath.h"

#include <gtest/gtest.h>

namespace
{
// A height mesh of the given triangles, with its bounds and, when asked, its tree.
HeightMeshData MakeHeightMesh(std::initializer_list<Vector3f> vertices, bool withTree)
{
    HeightMeshData mesh;
    Vector3f lo = *vertices.begin(), hi = lo;
    for (const Vector3f& v : vertices)
    {
        mesh.m_Vertices.push_back(v);
        mesh.m_Indices.push_back(int(mesh.m_Indices.size()));
        lo = Vector3f(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = Vector3f(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    mesh.m_Bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    if (withTree)
        BuildBVTree(mesh.m_Vertices, mesh.m_Indices, mesh.m_Nodes, 1);
    return mesh;
}

// Two floors: one at height 0 and one at height 3 over the same square.
std::vector<HeightMeshData> TwoFloors(bool withTree)
{
    return { MakeHeightMesh(
        { Vector3f(-5, 0, -5), Vector3f(-5, 0, 5), Vector3f(5, 0, 5), Vector3f(-5, 0, -5), Vector3f(5, 0, 5),
            Vector3f(5, 0, -5), Vector3f(-5, 3, -5), Vector3f(-5, 3, 5), Vector3f(5, 3, 5) },
        withTree) };
}
} // namespace

TEST(HeightMeshQueryTest, TheHighestGroundBelowTheProbeGivesTheHeight)
{
    for (bool withTree : { true, false })
    {
        const std::vector<HeightMeshData> meshes = TwoFloors(withTree);
        HeightMeshQuery query;
        query.Init(1.05f * 0.5f, 0.1f);
        float pos[3] = { -2.0f, 0.2f, 1.0f };
        EXPECT_FALSE(query.SetPositionHeight(pos)); // nothing registered
        EXPECT_FLOAT_EQ(0.2f, pos[1]);

        query.AddHeightData(1, &meshes, nullptr);
        ASSERT_TRUE(query.SetPositionHeight(pos)) << withTree;
        EXPECT_NEAR(0.0f, pos[1], 1e-5f) << withTree;
        float high[3] = { -2.0f, 2.8f, 1.0f };
        ASSERT_TRUE(query.SetPositionHeight(high)) << withTree;
        EXPECT_NEAR(3.0f, high[1], 1e-5f) << withTree; // within the probe's reach above the agent

        query.RemoveHeightData(1);
        EXPECT_FALSE(query.SetPositionHeight(pos));
    }
}

TEST(HeightMeshQueryTest, ATriangleTouchingTheSampleSquareAtOneCornerGivesNoHeight)
{
    HeightMeshQuery query;
    query.Init(1.0f, 0.5f);
    const std::vector<HeightMeshData> meshes
        = { MakeHeightMesh({ Vector3f(0.5f, 0, 0.5f), Vector3f(0.5f, 0, 1.5f), Vector3f(1.5f, 0, 0.5f) }, false) };
    query.AddHeightData(1, &meshes, nullptr);
    float height = 0;
    EXPECT_FALSE(query.GetGeometryHeight(Vector3f(0, 1, 0), &height));
    EXPECT_FLOAT_EQ(1.0f, height);
    EXPECT_TRUE(query.GetGeometryHeight(Vector3f(0.1f, 1, 0.1f), &height));
    EXPECT_FALSE(query.GetGeometryHeight(Vector3f(0.1f, 0, 0.1f), &height)); // ground at the probe is refused
}

TEST(HeightMeshQueryTest, HeightMeshesWhoseIndicesOrNodesLeaveTheirArraysAreSkipped)
{
    struct Case
    {
        const char* what;
        void (*breakIt)(HeightMeshData&);
    };
    const Case cases[] = {
        { "index past the vertices", [](HeightMeshData& m) { m.m_Indices[4] = 9; } },
        { "negative index", [](HeightMeshData& m) { m.m_Indices[0] = -1; } },
        { "indices not in threes", [](HeightMeshData& m) { m.m_Indices.push_back(0); } },
        { "leaf past the triangles", [](HeightMeshData& m) { m.m_Nodes.back().n = 5; } },
        { "escape past the nodes", [](HeightMeshData& m) { m.m_Nodes[0].i = -int(m.m_Nodes.size()); } },
    };
    for (const Case& c : cases)
    {
        std::vector<HeightMeshData> meshes = TwoFloors(true);
        ASSERT_TRUE(IsUsableHeightMesh(meshes[0]));
        c.breakIt(meshes[0]);
        EXPECT_FALSE(IsUsableHeightMesh(meshes[0])) << c.what;
        HeightMeshQuery query;
        query.Init(1.0f, 0.1f);
        query.AddHeightData(1, &meshes, nullptr);
        float height = 0;
        EXPECT_FALSE(query.GetGeometryHeight(Vector3f(-2, 0.5f, 1), &height)) << c.what;
    }
}

TEST(HeightMeshQueryTest, TreeLeavesHoldTheirTrianglesAndInnerNodesSkipTheirSubtree)
{
    std::vector<HeightMeshData> meshes = TwoFloors(true);
    const HeightMeshData& mesh = meshes[0];
    ASSERT_EQ(5u, mesh.m_Nodes.size()); // three leaves under two inner nodes
    EXPECT_EQ(-4, mesh.m_Nodes[0].i);
    EXPECT_EQ(9u, mesh.m_Indices.size());
    HeightMeshQuery query;
    query.Init(0, 0);
    EXPECT_FLOAT_EQ(0.001f, query.GetSampleSize());
}

TEST(NavMeshPathTest, ReservingRoundsUpToThirtyTwoAndNeverShrinks)
{
    NavMeshPath path;
    EXPECT_EQ(kPathInvalid, path.m_Status);
    path.ReservePolygons(33);
    EXPECT_EQ(64u, path.GetPolygonCapacity());
    path.ReservePolygons(10);
    EXPECT_EQ(64u, path.GetPolygonCapacity());
    EXPECT_EQ(0, path.GetPolygonCount());
}
