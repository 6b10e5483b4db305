// The polygon collider: regular primitives, convex decomposition of concave outlines, holes and
// circles, the range check and welding of its points, and the error state.
#include "Modules/Physics2D/ConvexDecomposition2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include "box2d/b2_fixture.h"
#include "box2d/b2_polygon_shape.h"

#include <cmath>

namespace
{
using PolygonCollider2DTest = Physics2DSceneTest;

float PolygonArea(const b2Vec2* vertices, int count)
{
    float area = 0.0f;
    for (int index = 0; index < count; ++index)
        area += b2Cross(vertices[index], vertices[(index + 1) % count]);
    return 0.5f * area;
}

bool IsConvexCounterClockwise(const b2Vec2* vertices, int count)
{
    for (int index = 0; index < count; ++index)
    {
        const b2Vec2 a = vertices[index];
        const b2Vec2 b = vertices[(index + 1) % count];
        const b2Vec2 c = vertices[(index + 2) % count];
        if (b2Cross(b - a, c - b) < -1e-6f)
            return false;
    }
    return true;
}

// The fixtures' covered area; every fixture must be a convex polygon of at most 8 vertices.
float CoveredArea(const PolygonCollider2D& collider)
{
    float area = 0.0f;
    for (b2Fixture* fixture : collider.GetFixtures())
    {
        const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
        EXPECT_EQ(b2Shape::e_polygon, shape->GetType());
        EXPECT_LE(shape->m_count, 8);
        EXPECT_TRUE(IsConvexCounterClockwise(shape->m_vertices, shape->m_count));
        area += PolygonArea(shape->m_vertices, shape->m_count);
    }
    return area;
}

Polygon2D::TPath Path(std::initializer_list<Vector2f> points)
{
    Polygon2D::TPath path;
    for (const Vector2f& point : points)
        path.push_back(point);
    return path;
}

Polygon2D::TPath CirclePath(int count, float radius)
{
    Polygon2D::TPath path;
    for (int index = 0; index < count; ++index)
    {
        const float angle = 2.0f * 3.14159265f * float(index) / float(count);
        path.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return path;
}
} // namespace

TEST_F(PolygonCollider2DTest, PentagonPrimitiveStartsAtTheTopAndRunsClockwise)
{
    TestSceneNode node = MakeNode("pentagon");
    PolygonCollider2D& polygon = Attach<PolygonCollider2D>(node);
    polygon.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    polygon.CreatePrimitive(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), true);
    ASSERT_EQ(1, polygon.GetPoly().GetPathCount());
    const Polygon2D::TPath& path = polygon.GetPoly().GetPath(0);
    const Vector2f expected[] = { Vector2f(0.0f, 1.0f), Vector2f(0.951f, 0.309f), Vector2f(0.588f, -0.809f),
        Vector2f(-0.588f, -0.809f), Vector2f(-0.951f, 0.309f) };
    ASSERT_EQ(5u, path.size());
    for (size_t index = 0; index < 5; ++index)
    {
        EXPECT_NEAR(expected[index].x, path[index].x, 1e-3f) << index;
        EXPECT_NEAR(expected[index].y, path[index].y, 1e-3f) << index;
    }
    ASSERT_EQ(1u, polygon.GetFixtures().size());
    EXPECT_EQ(Collider2D::kNoError, polygon.GetErrorState());
}

// Outlines the library cannot take in one piece: the pieces cover the outline's area exactly.
TEST_F(PolygonCollider2DTest, OutlinesDecomposeIntoConvexPiecesCoveringTheirArea)
{
    const Polygon2D::TPath circle = CirclePath(20, 2.0f);
    float circleArea = 0.0f;
    for (size_t index = 0; index < circle.size(); ++index)
    {
        const Vector2f& a = circle[index];
        const Vector2f& b = circle[(index + 1) % circle.size()];
        circleArea += 0.5f * (a.x * b.y - a.y * b.x);
    }
    struct Case
    {
        const char* name;
        std::vector<Polygon2D::TPath> paths;
        float area;
        size_t minimumPieces;
    } cases[] = {
        { "triangle", { Path({ Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1) }) }, 0.5f, 1 },
        { "L shape",
            { Path(
                { Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 1), Vector2f(1, 1), Vector2f(1, 2), Vector2f(0, 2) }) },
            3.0f, 2 },
        { "frame",
            { Path({ Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(-2, 2) }),
                Path({ Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1) }) },
            12.0f, 2 },
        { "circle of 20 points", { circle }, circleArea, 2 },
    };
    for (const Case& test : cases)
    {
        TestSceneNode node = MakeNode(test.name);
        PolygonCollider2D& polygon = Attach<PolygonCollider2D>(node);
        polygon.GetPoly().SetPathCount(static_cast<int>(test.paths.size()));
        for (size_t index = 0; index < test.paths.size(); ++index)
            polygon.GetPoly().SetPath(static_cast<int>(index), test.paths[index]);
        polygon.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_GE(polygon.GetFixtures().size(), test.minimumPieces) << test.name;
        EXPECT_NEAR(test.area, CoveredArea(polygon), 1e-3f) << test.name;
        EXPECT_EQ(Collider2D::kNoError, polygon.GetErrorState()) << test.name;
    }
}

TEST_F(PolygonCollider2DTest, InnerPathOfTheFrameIsAHole)
{
    TestSceneNode node = MakeNode("frame");
    PolygonCollider2D& polygon = Attach<PolygonCollider2D>(node);
    polygon.GetPoly().SetPathCount(2);
    polygon.GetPoly().SetPath(0, Path({ Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(-2, 2) }));
    polygon.GetPoly().SetPath(1, Path({ Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1) }));
    polygon.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(0.0f, 0.0f)));
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(1.5f, 0.0f)));
}

// Outlines that make no shape at all leave no fixture and error state 1.
TEST_F(PolygonCollider2DTest, UnusableOutlinesGiveNoShapes)
{
    struct Case
    {
        const char* name;
        std::vector<Polygon2D::TPath> paths;
    } cases[] = {
        { "no paths", {} },
        { "far point", { Path({ Vector2f(0, 0), Vector2f(2e6f, 0), Vector2f(0, 1) }) } },
        { "collinear", { Path({ Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0), Vector2f(3, 0) }) } },
        { "two points", { Path({ Vector2f(0, 0), Vector2f(1, 0) }) } },
    };
    for (const Case& test : cases)
    {
        TestSceneNode node = MakeNode(test.name);
        PolygonCollider2D& polygon = Attach<PolygonCollider2D>(node);
        EXPECT_EQ(0, polygon.GetPoly().GetPathCount()) << "a reset collider has no paths";
        for (size_t index = 0; index < test.paths.size(); ++index)
            polygon.GetPoly().SetPath(static_cast<int>(index), test.paths[index]);
        polygon.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_TRUE(polygon.GetFixtures().empty()) << test.name;
        EXPECT_EQ(Collider2D::kNoShapes, polygon.GetErrorState()) << test.name;
    }
}

TEST_F(PolygonCollider2DTest, FarPathIsDroppedWhileTheOthersStay)
{
    TestSceneNode node = MakeNode("two");
    PolygonCollider2D& polygon = Attach<PolygonCollider2D>(node);
    polygon.GetPoly().SetPathCount(2);
    polygon.GetPoly().SetPath(0, Path({ Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1) }));
    polygon.GetPoly().SetPath(1, Path({ Vector2f(5, 0), Vector2f(2e6f, 0), Vector2f(5, 1) }));
    polygon.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_NEAR(0.5f, CoveredArea(polygon), 1e-4f);
}

TEST_F(PolygonCollider2DTest, TransformPointsWeldsNeighboursAndRefusesFarPoints)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    std::vector<b2Vec2> out;
    EXPECT_EQ(3,
        PolygonCollider2D::TransformPoints(
            Path({ Vector2f(0, 0), Vector2f(0.002f, 0), Vector2f(1, 0), Vector2f(1, 1) }), identity, Vector2f(0, 0),
            out));
    EXPECT_EQ(2,
        PolygonCollider2D::TransformPoints(Path({ Vector2f(0, 0), Vector2f(1, 0) }), identity, Vector2f(0.5f, 0), out));
    EXPECT_FLOAT_EQ(0.5f, out[0].x);
    EXPECT_EQ(0,
        PolygonCollider2D::TransformPoints(Path({ Vector2f(0, 0), Vector2f(NAN, 0) }), identity, Vector2f(0, 0), out));
    EXPECT_TRUE(out.empty());
}

TEST_F(PolygonCollider2DTest, MessageWithoutPathsChangesNothing)
{
    TestSceneNode node = MakeNode("message");
    PolygonCollider2D& polygon = Attach<PolygonCollider2D>(node);
    polygon.CreatePrimitive(4, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
    polygon.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Polygon2D empty;
    empty.SetPathCount(0);
    polygon.UpdateCollider2D(&empty);
    EXPECT_EQ(4u, polygon.GetPoly().GetPath(0).size());
    Polygon2D triangle;
    triangle.SetPoints(Path({ Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1) }).data(), 3);
    polygon.UpdateCollider2D(&triangle);
    EXPECT_NEAR(0.5f, CoveredArea(polygon), 1e-4f);
}
