// The navigation bake: a ground with a box on it becomes tiles the engine's own path query walks
// around the box, and input that cannot be baked makes nothing.
#include "Modules/AI/NavMesh/NavMeshPath.h"
#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Modules/AI/NavMeshData.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Modules/AI/NavMeshManagerTestSupport.h"
#include "Tools/GameData/Import/NavMeshBake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const float kBakeGroundHalf = 12.0f;
const float kBakeBoxHalf = 2.0f;
const dtQueryFilter kBakeAnyArea;

// Triangles as the engine's meshes wind them: clockwise seen from the side they face.
struct BakeTriangles
{
    std::vector<Vector3f> vertices;
    std::vector<int> indices;

    void Quad(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d)
    {
        const int first = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), { a, b, c, d });
        indices.insert(indices.end(), { first, first + 1, first + 2, first, first + 2, first + 3 });
    }
};

BakeTriangles BakeGroundWithBox()
{
    BakeTriangles geometry;
    const float g = kBakeGroundHalf, b = kBakeBoxHalf, h = 2.0f * kBakeBoxHalf;
    geometry.Quad(Vector3f(-g, 0, -g), Vector3f(-g, 0, g), Vector3f(g, 0, g), Vector3f(g, 0, -g));
    geometry.Quad(Vector3f(-b, h, -b), Vector3f(-b, h, b), Vector3f(b, h, b), Vector3f(b, h, -b));
    geometry.Quad(Vector3f(-b, 0, -b), Vector3f(-b, h, -b), Vector3f(b, h, -b), Vector3f(b, 0, -b));
    geometry.Quad(Vector3f(b, 0, b), Vector3f(b, h, b), Vector3f(-b, h, b), Vector3f(-b, 0, b));
    geometry.Quad(Vector3f(-b, 0, b), Vector3f(-b, h, b), Vector3f(-b, h, -b), Vector3f(-b, 0, -b));
    geometry.Quad(Vector3f(b, 0, -b), Vector3f(b, h, -b), Vector3f(b, h, b), Vector3f(b, 0, b));
    return geometry;
}

bool InsideBakedBox(const Vector3f& p)
{
    return std::fabs(p.x) < kBakeBoxHalf && std::fabs(p.z) < kBakeBoxHalf;
}

class NavMeshBakeTest : public NavMeshManagerTest
{
protected:
    NavMeshData* Bake(const BakeTriangles& geometry, std::string& error)
    {
        NavMeshData* data = BakeNavMesh(geometry.vertices, geometry.indices, NavMeshBakeSettings(), error);
        if (data != nullptr)
            m_Data.push_back(data);
        return data;
    }
};
} // namespace

TEST_F(NavMeshBakeTest, APathAcrossTheGroundGoesAroundTheBox)
{
    std::string error;
    NavMeshData* data = Bake(BakeGroundWithBox(), error);
    ASSERT_NE(nullptr, data) << error;
    // 10 m tiles from -20 to 20 on both axes.
    EXPECT_EQ(16u, data->GetNavMeshTiles().size());
    EXPECT_FLOAT_EQ(10.0f, data->GetNavMeshParams().tileSize);
    EXPECT_FLOAT_EQ(0.5f, data->GetNavMeshParams().walkableRadius);
    ASSERT_EQ(1, Manager().LoadData(*data)) << "every tile is accepted";

    NavMeshPath path;
    const Vector3f start(-8.0f, 0.0f, 0.5f), end(8.0f, 0.0f, -0.5f);
    ASSERT_GT(Manager().CalculatePolygonPath(&path, start, end, kBakeAnyArea), 1);
    EXPECT_EQ(kPathComplete, path.m_Status);
    Vector3f corners[32];
    const int count = Manager().CalculatePathCorners(corners, 32, path);
    ASSERT_GT(count, 2) << "a straight line would cross the box";
    EXPECT_NEAR(start.x, corners[0].x, 0.2f);
    EXPECT_NEAR(end.x, corners[count - 1].x, 0.2f);
    float length = 0.0f;
    for (int k = 0; k + 1 < count; ++k)
    {
        const Vector3f step = corners[k + 1] - corners[k];
        length += Magnitude(step);
        for (int s = 0; s <= 20; ++s)
            EXPECT_FALSE(InsideBakedBox(corners[k] + step * (static_cast<float>(s) / 20.0f)))
                << "segment " << k << " enters the box";
    }
    EXPECT_GT(length, 16.5f);
    // The agent keeps its radius from the box.
    for (int k = 1; k + 1 < count; ++k)
        EXPECT_GE(std::max(std::fabs(corners[k].x), std::fabs(corners[k].z)), kBakeBoxHalf + 0.4f) << "corner " << k;
}

// A ramp of 14 degrees from the ground to the top of a low box: the top is reached by climbing it.
TEST_F(NavMeshBakeTest, ARampLeadsUpOntoALowBox)
{
    BakeTriangles geometry;
    const float g = kBakeGroundHalf, b = kBakeBoxHalf, h = 1.0f;
    geometry.Quad(Vector3f(-g, 0, -g), Vector3f(-g, 0, g), Vector3f(g, 0, g), Vector3f(g, 0, -g));
    geometry.Quad(Vector3f(-b, h, -b), Vector3f(-b, h, b), Vector3f(b, h, b), Vector3f(b, h, -b));
    geometry.Quad(Vector3f(-b - 4.0f, 0, -b), Vector3f(-b - 4.0f, 0, b), Vector3f(-b, h, b), Vector3f(-b, h, -b));
    std::string error;
    NavMeshData* data = Bake(geometry, error);
    ASSERT_NE(nullptr, data) << error;
    ASSERT_EQ(1, Manager().LoadData(*data));
    NavMeshPath path;
    const Vector3f start(-9.0f, 0.0f, 0.0f), top(0.5f, h, 0.5f);
    ASSERT_GT(Manager().CalculatePolygonPath(&path, start, top, kBakeAnyArea), 1);
    EXPECT_EQ(kPathComplete, path.m_Status);
    Vector3f corners[32];
    const int count = Manager().CalculatePathCorners(corners, 32, path);
    ASSERT_GE(count, 2);
    EXPECT_NEAR(h, corners[count - 1].y, 0.25f) << "the path ends on the top";
    EXPECT_NEAR(0.5f, corners[count - 1].x, 0.2f);
}

TEST_F(NavMeshBakeTest, InputThatCannotBeBakedSaysWhyAndMakesNothing)
{
    BakeTriangles wall;
    wall.Quad(Vector3f(0, 0, 0), Vector3f(0, 3, 0), Vector3f(5, 3, 0), Vector3f(5, 0, 0));
    BakeTriangles broken = BakeGroundWithBox();
    broken.indices.back() = 9999;
    BakeTriangles partial = BakeGroundWithBox();
    partial.indices.pop_back();
    struct Case
    {
        const char* name;
        BakeTriangles geometry;
        const char* says;
    };
    const Case cases[] = {
        { "a wall", wall, "no walkable surface" },
        { "an index past the vertices", broken, "index 9999" },
        { "a part triangle", partial, "whole triangles" },
        { "nothing", BakeTriangles(), "whole triangles" },
    };
    const size_t before = Object::GetLoadedObjectCount();
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(nullptr, Bake(c.geometry, error)) << c.name;
        EXPECT_NE(std::string::npos, error.find(c.says)) << c.name << ": " << error;
    }
    EXPECT_EQ(before, Object::GetLoadedObjectCount());
}
