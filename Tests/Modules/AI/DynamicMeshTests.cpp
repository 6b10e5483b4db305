#include "Modules/AI/NavMesh/DynamicMesh.h"

#include "Modules/AI/NavMesh/NavMeshGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Polygons run so that dtTriArea2D is positive, as navigation polygons do.
DynamicMesh::Polygon Points(std::initializer_list<Vector3f> list)
{
    DynamicMesh::Polygon points(kMemTempAlloc);
    for (const Vector3f& p : list)
        points.push_back(p);
    return points;
}

// A regular polygon of radius 1 around the origin in the x-z plane.
DynamicMesh::Polygon Regular(int count)
{
    DynamicMesh::Polygon points(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        const float angle = 6.2831853f * float(i) / float(count);
        points.push_back(Vector3f(std::cos(angle), 0.0f, -std::sin(angle)));
    }
    return points;
}

DynamicMesh::Polygon Slice(const DynamicMesh::Polygon& polygon, int first, int last)
{
    DynamicMesh::Polygon points(kMemTempAlloc);
    for (int i = first; i != last + 1; i = (i + 1) % int(polygon.size()))
    {
        points.push_back(polygon[i]);
        if (i == last)
            break;
    }
    return points;
}

// The unit square [0, 1] x [0, 1] in x-z at height 0.
DynamicMesh::Polygon UnitSquare(float x = 0.0f)
{
    return Points({ Vector3f(x, 0, 0), Vector3f(x, 0, 1), Vector3f(x + 1, 0, 1), Vector3f(x + 1, 0, 0) });
}

// Outward planes of the box [min, max]: a point inside has distance <= 0 to every plane.
dynamic_array<Plane> BoxPlanes(const Vector3f& min, const Vector3f& max)
{
    dynamic_array<Plane> planes(kMemTempAlloc);
    planes.push_back(Plane(Vector3f(1, 0, 0), -max.x));
    planes.push_back(Plane(Vector3f(-1, 0, 0), min.x));
    planes.push_back(Plane(Vector3f(0, 0, 1), -max.z));
    planes.push_back(Plane(Vector3f(0, 0, -1), min.z));
    planes.push_back(Plane(Vector3f(0, 1, 0), -max.y));
    planes.push_back(Plane(Vector3f(0, -1, 0), min.y));
    return planes;
}

DynamicMesh::HullList OneHull(const dynamic_array<Plane>& planes, std::initializer_list<int> values)
{
    DynamicMesh::HullList hulls;
    hulls.emplace_back();
    hulls.back().planes = planes;
    for (int value : values)
        hulls.back().polys.push_back(value);
    return hulls;
}

float PolygonArea(const DynamicMesh& mesh, int index)
{
    const DynamicMesh::Poly& poly = mesh.GetPoly(index);
    float area = 0.0f;
    for (int k = 2; k < poly.m_VertexCount; ++k)
        area += dtTriArea2D(mesh.GetVertex(poly.m_VertexIDs[0]).GetPtr(),
            mesh.GetVertex(poly.m_VertexIDs[k - 1]).GetPtr(), mesh.GetVertex(poly.m_VertexIDs[k]).GetPtr());
    return area * 0.5f;
}

float TotalArea(const DynamicMesh& mesh)
{
    float area = 0.0f;
    for (int i = 0; i < mesh.PolyCount(); ++i)
        area += PolygonArea(mesh, i);
    return area;
}
} // namespace

TEST(VertexWelderTest, WeldsOnlyStrictlyInsideTheToleranceAcrossCellsAndZero)
{
    struct Case
    {
        Vector3f existing;
        Vector3f added;
        bool welded;
    };
    // Tolerance 0.5 gives cells 5 wide; every distance below is exact in binary.
    const Case cases[] = {
        { Vector3f(0, 0, 0), Vector3f(0.25f, 0, 0), true },
        { Vector3f(0, 0, 0), Vector3f(0.5f, 0, 0), false },
        { Vector3f(0, 0, 0), Vector3f(0, 0, -0.5f), false },
        { Vector3f(-0.125f, 0, 0), Vector3f(0.125f, 0, 0), true }, // both sides of zero share cell 0
        { Vector3f(4.875f, 0, 0), Vector3f(5.125f, 2e-3f, 0), true }, // neighbouring cells
        { Vector3f(1, -4.875f, 3), Vector3f(1, -5.125f, 3), true },
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> vertices(kMemTempAlloc);
        VertexWelder welder(vertices, 64, 0.5f);
        EXPECT_EQ(0, welder.AddUnique(c.existing));
        EXPECT_EQ(c.welded ? 0 : 1, welder.AddUnique(c.added));
        EXPECT_EQ(c.welded ? 1u : 2u, vertices.size());
    }
}

TEST(VertexWelderTest, PushNeverWeldsAndResetForgetsButKeepsTheTarget)
{
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    VertexWelder welder(vertices, 2048, 0.1f);
    EXPECT_EQ(0, welder.Push(Vector3f(1, 2, 3)));
    EXPECT_EQ(1, welder.Push(Vector3f(1, 2, 3)));
    EXPECT_EQ(1, welder.AddUnique(Vector3f(1, 2, 3.05f))); // the newest vertex leads its bucket

    welder.Reset();
    EXPECT_EQ(2u, vertices.size());
    EXPECT_EQ(2, welder.AddUnique(Vector3f(1, 2, 3)));
}

TEST(DynamicMeshTest, IntersectionTagsEdgesByInputVertexOrPlane)
{
    DynamicMesh mesh(0.001f);
    DynamicMesh::Polygon poly = UnitSquare();
    DynamicMesh::Polygon tmp(kMemTempAlloc);
    dynamic_array<uint8_t> tags(kMemTempAlloc);
    dynamic_array<Plane> planes(kMemTempAlloc);
    planes.push_back(Plane(Vector3f(1, 0, 0), -0.5f)); // keeps x <= 0.5

    mesh.Intersection(poly, planes, tmp, tags);
    ASSERT_EQ(4u, poly.size());
    const Vector3f expected[] = { Vector3f(0.5f, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0.5f, 0, 1) };
    const uint8_t expectedTags[] = { 0x80, 0, 1, 2 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i], poly[i]) << i;
        EXPECT_EQ(expectedTags[i], tags[i]) << i;
    }

    // Beyond a plane at every vertex: nothing is inside.
    poly = UnitSquare(2.0f);
    mesh.Intersection(poly, planes, tmp, tags);
    EXPECT_TRUE(poly.empty());
}

TEST(DynamicMeshTest, MergeKeepsConvexPolygonsOfAtMostSixVertices)
{
    const DynamicMesh::Polygon hexagon = Regular(6);
    const DynamicMesh::Polygon heptagon = Regular(7);
    struct Case
    {
        DynamicMesh::Polygon a, b;
        bool merges;
        size_t count;
    };
    const Case cases[] = {
        { Slice(hexagon, 0, 3), Slice(hexagon, 3, 0), true, 6 },
        { Slice(heptagon, 0, 3), Slice(heptagon, 3, 0), false, 0 }, // union of 7 vertices
        { Slice(heptagon, 0, 2), Slice(heptagon, 2, 0), false, 0 },
        { Slice(hexagon, 0, 2), Slice(hexagon, 3, 5), false, 0 }, // no shared edge
    };
    for (const Case& c : cases)
    {
        DynamicMesh::Polygon out(kMemTempAlloc);
        EXPECT_EQ(c.merges, DynamicMesh::MergePolygons(out, c.a, c.b));
        if (c.merges)
        {
            EXPECT_EQ(c.count, out.size());
        }
    }
}

TEST(DynamicMeshTest, MergeRefusesAJointOfDoubledAreaUpToTheLimit)
{
    // The merged quad's joint at (0, 1) has doubled area equal to the far vertex's x.
    const DynamicMesh::Polygon a = Points({ Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0) });
    const float xs[] = { 0.01f, 0.0101f };
    for (float x : xs)
    {
        const DynamicMesh::Polygon b = Points({ Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(x, 0, 2) });
        DynamicMesh::Polygon out(kMemTempAlloc);
        EXPECT_EQ(x > 0.01f, DynamicMesh::MergePolygons(out, a, b)) << x;
    }
}

TEST(DynamicMeshTest, ClipPolysReplacesCutTouchedAndCoveredPolygons)
{
    struct Case
    {
        const char* name;
        Vector3f boxMin, boxMax;
        bool changed;
        int polygons; // -1: any number
        float area;
    };
    const Case cases[] = {
        { "cut through the middle", Vector3f(-1, -1, -1), Vector3f(0.5f, 1, 2), true, 1, 0.5f },
        { "touching one vertex", Vector3f(1, -1, 1), Vector3f(2, 1, 2), true, -1, 1.0f },
        { "touching one edge", Vector3f(1, -1, -1), Vector3f(2, 1, 2), true, -1, 1.0f },
        { "covering it", Vector3f(-1, -1, -1), Vector3f(2, 1, 2), true, 0, 0.0f },
        { "beside it", Vector3f(1.5f, -1, -1), Vector3f(2, 1, 2), false, 1, 1.0f },
        { "below it", Vector3f(-1, -3, -1), Vector3f(2, -2, 2), false, 1, 1.0f },
    };
    for (const Case& c : cases)
    {
        DynamicMesh mesh(0.001f);
        ASSERT_TRUE(mesh.AddPolygon(UnitSquare(), 7));
        EXPECT_EQ(c.changed, mesh.ClipPolys(OneHull(BoxPlanes(c.boxMin, c.boxMax), { 7 }))) << c.name;
        if (c.polygons >= 0)
        {
            EXPECT_EQ(c.polygons, mesh.PolyCount()) << c.name;
        }
        EXPECT_NEAR(c.area, TotalArea(mesh), 1e-5f) << c.name;
        for (int i = 0; i < mesh.PolyCount(); ++i)
        {
            EXPECT_EQ(7, mesh.GetData(i)) << c.name;
            EXPECT_EQ(c.changed ? 1 : 0, mesh.GetPoly(i).m_Status) << c.name;
            EXPECT_GT(PolygonArea(mesh, i), 0.0f) << c.name;
        }
    }
}

TEST(DynamicMeshTest, ClipPolysAppliesAVolumeOnlyToItsPolygonsAndKeepsTheOthersInOrder)
{
    DynamicMesh mesh(0.001f);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(mesh.AddPolygon(UnitSquare(float(i)), i));
    // The box spans all three squares but applies to the middle one only.
    EXPECT_TRUE(mesh.ClipPolys(OneHull(BoxPlanes(Vector3f(-1, -1, 0.5f), Vector3f(4, 1, 2)), { 1 })));
    ASSERT_EQ(3, mesh.PolyCount());
    EXPECT_EQ(0, mesh.GetData(0));
    EXPECT_EQ(2, mesh.GetData(1));
    EXPECT_EQ(1, mesh.GetData(2));
    EXPECT_NEAR(0.5f, PolygonArea(mesh, 2), 1e-6f);

    // Plane sets apply to every polygon.
    DynamicMesh::PlaneSetList sets;
    sets.push_back(BoxPlanes(Vector3f(-1, -1, 0.5f), Vector3f(4, 1, 2)));
    EXPECT_TRUE(mesh.ClipPolys(sets));
    EXPECT_NEAR(1.5f, TotalArea(mesh), 1e-5f);
}

TEST(DynamicMeshTest, AVolumeBeyondTheTagLimitCarvesNothing)
{
    DynamicMesh mesh(0.001f);
    ASSERT_TRUE(mesh.AddPolygon(UnitSquare(), 0));
    dynamic_array<Plane> planes = BoxPlanes(Vector3f(-1, -1, -1), Vector3f(0.5f, 1, 2));
    while (planes.size() <= size_t(DynamicMesh::kMaxHullPlanes))
        planes.push_back(planes[0]);
    EXPECT_FALSE(mesh.ClipPolys(OneHull(planes, { 0 })));
    EXPECT_NEAR(1.0f, TotalArea(mesh), 1e-6f);
}

TEST(DynamicMeshTest, FindNeighborsDropsRepeatedVerticesAndLinksSharedEdges)
{
    DynamicMesh mesh(0.001f);
    const Vector3f corners[] = { Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, 0),
        Vector3f(2, 0, 0), Vector3f(5, 0, 5) };
    for (const Vector3f& v : corners)
        mesh.AddVertex(v);
    const uint16_t left[] = { 0, 1, 1, 2 }; // a welded pair: a triangle remains
    const uint16_t right[] = { 0, 2, 3 };
    const uint16_t collapsed[] = { 3, 4, 4 }; // two distinct vertices: removed
    ASSERT_TRUE(mesh.AddPolygon(left, 10, 4));
    ASSERT_TRUE(mesh.AddPolygon(collapsed, 11, 3));
    ASSERT_TRUE(mesh.AddPolygon(right, 12, 3));

    mesh.FindNeighbors();
    ASSERT_EQ(2, mesh.PolyCount());
    EXPECT_EQ(4, mesh.VertexCount()); // the unused vertices are gone
    int triangles = 0;
    for (int i = 0; i < 2; ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        triangles += poly.m_VertexCount == 3;
        int links = 0;
        for (int e = 0; e < poly.m_VertexCount; ++e)
        {
            if (poly.m_Neis[e] != 0)
            {
                EXPECT_EQ(2 - i, poly.m_Neis[e]); // the other polygon, as index + 1
                ++links;
            }
        }
        EXPECT_EQ(1, links);
    }
    EXPECT_EQ(2, triangles);
}
