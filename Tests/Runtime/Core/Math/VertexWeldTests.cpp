#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/VertexWeld.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Mesh
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices;
    dynamic_array<uint16_t> remap;

    Mesh(std::initializer_list<Vector3f> p, std::initializer_list<uint16_t> i)
    {
        for (const Vector3f& v : p)
            positions.push_back(v);
        for (uint16_t index : i)
            indices.push_back(index);
    }
    std::vector<uint16_t> Indices() const { return std::vector<uint16_t>(indices.begin(), indices.end()); }
    std::vector<uint16_t> Remap() const { return std::vector<uint16_t>(remap.begin(), remap.end()); }
};

bool Same(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(WeldVertexArray, MergesExactDuplicatesAndRemapsIndices)
{
    // Two triangles of a quad with the shared edge duplicated.
    Mesh mesh({ { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } }, { 0, 1, 2, 3, 4, 5 });

    EXPECT_TRUE(WeldVertexArray(mesh.positions, mesh.indices, mesh.remap));

    ASSERT_EQ(4u, mesh.positions.size());
    EXPECT_TRUE(Same(Vector3f(0, 1, 0), mesh.positions[3]));
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 0, 2, 3 }), mesh.Remap());
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 0, 2, 3 }), mesh.Indices());
}

TEST(WeldVertexArray, LeavesArraysAsTheyWereWhenNothingMerges)
{
    struct Case
    {
        const char* name;
        Vector3f second;
    };
    // Positions closer than any tolerance still count as different.
    const Case cases[] = {
        { "distinct", { 5, 6, 7 } },
        { "one ulp apart", { 1.0000001f, 2, 3 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh mesh({ { 1, 2, 3 }, c.second, { 0, 0, 0 } }, { 2, 1, 0, 0 });

        EXPECT_FALSE(WeldVertexArray(mesh.positions, mesh.indices, mesh.remap));

        ASSERT_EQ(3u, mesh.positions.size());
        EXPECT_TRUE(Same(c.second, mesh.positions[1]));
        EXPECT_EQ((std::vector<uint16_t> { 2, 1, 0, 0 }), mesh.Indices());
        EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2 }), mesh.Remap());
    }
}

TEST(WeldVertexArray, ManyCollidingBucketsStillMatchOnlyEqualPositions)
{
    // 600 vertices, every position present twice; hash buckets are shared by unrelated positions.
    Mesh mesh({}, {});
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < 300; ++i)
            mesh.positions.push_back(Vector3f(static_cast<float>(i % 7), static_cast<float>(i / 7), 0.5f));
    for (uint16_t i = 0; i < 600; ++i)
        mesh.indices.push_back(i);

    EXPECT_TRUE(WeldVertexArray(mesh.positions, mesh.indices, mesh.remap));

    ASSERT_EQ(300u, mesh.positions.size());
    for (int i = 0; i < 600; ++i)
    {
        EXPECT_EQ(i % 300, mesh.indices[i]);
        EXPECT_TRUE(Same(Vector3f(static_cast<float>(i % 300 % 7), static_cast<float>(i % 300 / 7), 0.5f),
            mesh.positions[mesh.indices[i]]));
    }
}

TEST(WeldVertexArray, AnIndexPastTheVerticesIsRefusedWithoutTouchingTheArrays)
{
    Mesh mesh({ { 0, 0, 0 }, { 0, 0, 0 } }, { 0, 1, 7 });
    ConsoleCapture console;

    EXPECT_FALSE(WeldVertexArray(mesh.positions, mesh.indices, mesh.remap));

    EXPECT_NE(std::string::npos, console.Get().find("out of range"));
    EXPECT_EQ(2u, mesh.positions.size());
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 7 }), mesh.Indices());
}

TEST(WeldVertexArray, EmptyArraysWeldNothing)
{
    Mesh mesh({}, {});
    EXPECT_FALSE(WeldVertexArray(mesh.positions, mesh.indices, mesh.remap));
    EXPECT_EQ(0u, mesh.remap.size());
}
} // namespace
