// The engine's ready-made meshes: their sizes, their surfaces' soundness and their volumes.
#include "Tools/DataWriter/PrimitiveMeshes.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace
{
using PrimitiveMeshes::Geometry;
using PrimitiveMeshes::Kind;

const Kind kAllKinds[] = { PrimitiveMeshes::kCube, PrimitiveMeshes::kSphere, PrimitiveMeshes::kCapsule,
    PrimitiveMeshes::kCylinder, PrimitiveMeshes::kPlane, PrimitiveMeshes::kQuad, PrimitiveMeshes::kIcosphere,
    PrimitiveMeshes::kIcosahedron, PrimitiveMeshes::kPyramid };

// A position rounded to a grid far finer than any edge, so corners that coincide compare equal.
std::array<long, 3> Key(const Vector3f& p)
{
    const float grid = 1e4f;
    return { std::lround(p.x * grid), std::lround(p.y * grid), std::lround(p.z * grid) };
}

Vector3f Corner(const Geometry& geometry, size_t triangle, int corner)
{
    return geometry.positions[geometry.indices[triangle * 3 + corner]];
}
} // namespace

TEST(PrimitiveMeshes, EachMeshHasUnitNormalsOrthogonalTangentsUnitUVsAndNoDegenerateTriangle)
{
    for (Kind kind : kAllKinds)
    {
        SCOPED_TRACE(PrimitiveMeshes::MeshName(kind));
        const Geometry geometry = PrimitiveMeshes::MakeGeometry(kind);
        const size_t count = geometry.positions.size();
        ASSERT_GT(count, 0u);
        ASSERT_LE(count, 65536u);
        ASSERT_EQ(count, geometry.normals.size());
        ASSERT_EQ(count, geometry.tangents.size());
        ASSERT_EQ(count, geometry.uv0.size());
        ASSERT_EQ(count, geometry.uv1.size());
        for (size_t v = 0; v < count; ++v)
        {
            const Vector3f& normal = geometry.normals[v];
            const Vector4f& t = geometry.tangents[v];
            const Vector3f tangent(t.x, t.y, t.z);
            EXPECT_NEAR(1.0f, Magnitude(normal), 1e-4f) << v;
            EXPECT_NEAR(1.0f, Magnitude(tangent), 1e-4f) << v;
            EXPECT_NEAR(0.0f, Dot(normal, tangent), 1e-4f) << v;
            EXPECT_EQ(1.0f, std::fabs(t.w)) << v;
            for (const Vector2f& uv : { geometry.uv0[v], geometry.uv1[v] })
            {
                EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f) << v;
            }
        }
        ASSERT_EQ(0u, geometry.indices.size() % 3);
        for (size_t triangle = 0; triangle < geometry.indices.size() / 3; ++triangle)
        {
            for (int corner = 0; corner < 3; ++corner)
                ASSERT_LT(geometry.indices[triangle * 3 + corner], count);
            const Vector3f a = Corner(geometry, triangle, 0);
            const Vector3f face = Cross(Corner(geometry, triangle, 1) - a, Corner(geometry, triangle, 2) - a);
            // Twice the area; the smallest triangles (next to the poles) have about 1e-4.
            EXPECT_GT(Magnitude(face), 1e-6f) << triangle;
            // The front faces the way the corners' normals point.
            const Vector3f normals = geometry.normals[geometry.indices[triangle * 3]]
                + geometry.normals[geometry.indices[triangle * 3 + 1]]
                + geometry.normals[geometry.indices[triangle * 3 + 2]];
            EXPECT_GT(Dot(face, normals), 0.0f) << triangle;
        }
    }
}

TEST(PrimitiveMeshes, ClosedMeshesShareEachEdgeBetweenTwoTrianglesAndHoldTheirFormulasVolume)
{
    for (Kind kind : kAllKinds)
    {
        if (!PrimitiveMeshes::IsClosed(kind))
            continue;
        SCOPED_TRACE(PrimitiveMeshes::MeshName(kind));
        const Geometry geometry = PrimitiveMeshes::MakeGeometry(kind);
        std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
        double volume = 0.0;
        for (size_t triangle = 0; triangle < geometry.indices.size() / 3; ++triangle)
        {
            for (int corner = 0; corner < 3; ++corner)
            {
                std::array<long, 3> from = Key(Corner(geometry, triangle, corner));
                std::array<long, 3> to = Key(Corner(geometry, triangle, (corner + 1) % 3));
                if (to < from)
                    std::swap(from, to);
                ++edges[std::make_pair(from, to)];
            }
            const Vector3f a = Corner(geometry, triangle, 0);
            volume += Dot(a, Cross(Corner(geometry, triangle, 1), Corner(geometry, triangle, 2))) / 6.0;
        }
        for (const auto& edge : edges)
            EXPECT_EQ(2, edge.second);
        EXPECT_NEAR(1.0, volume / PrimitiveMeshes::FormulaVolume(kind), 0.02);
    }
}

TEST(PrimitiveMeshes, AFilledMeshIsReadableWithOneSubMeshAndTheBoundsOfItsCollider)
{
    const struct
    {
        Kind kind;
        Vector3f extent;
    } cases[] = {
        { PrimitiveMeshes::kCube, Vector3f(0.5f, 0.5f, 0.5f) },
        { PrimitiveMeshes::kPlane, Vector3f(5.0f, 0.0f, 5.0f) },
        { PrimitiveMeshes::kCapsule, Vector3f(0.5f, 1.0f, 0.5f) },
        { PrimitiveMeshes::kCylinder, Vector3f(0.5f, 1.0f, 0.5f) },
        { PrimitiveMeshes::kSphere, Vector3f(0.5f, 0.5f, 0.5f) },
        { PrimitiveMeshes::kQuad, Vector3f(0.5f, 0.5f, 0.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(PrimitiveMeshes::MeshName(c.kind));
        Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mesh);
        PrimitiveMeshes::FillMesh(*mesh, c.kind);
        EXPECT_TRUE(mesh->CanAccessFromScript());
        EXPECT_EQ(1, mesh->GetSubMeshCount());
        EXPECT_EQ(PrimitiveMeshes::MakeGeometry(c.kind).indices.size(), mesh->GetSubMesh(0).indexCount);
        const AABB& bounds = mesh->GetBounds();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(0.0f, bounds.GetCenter()[axis], 1e-5f) << axis;
            EXPECT_NEAR(c.extent[axis], bounds.GetExtent()[axis], 1e-5f) << axis;
        }
        DestroySingleObject(mesh);
    }
}

TEST(PrimitiveMeshes, TheFlatMeshesFaceTheirWayAndOnlyTheQuadHasWhiteVertexColours)
{
    const struct
    {
        Kind kind;
        size_t vertexCount; // 0: not fixed by its shape
        Vector3f facing; // zero: not flat
    } cases[] = {
        { PrimitiveMeshes::kCube, 24, Vector3f(0.0f, 0.0f, 0.0f) },
        { PrimitiveMeshes::kPlane, 11 * 11, Vector3f(0.0f, 1.0f, 0.0f) },
        { PrimitiveMeshes::kQuad, 4, Vector3f(0.0f, 0.0f, -1.0f) },
        { PrimitiveMeshes::kSphere, 0, Vector3f(0.0f, 0.0f, 0.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(PrimitiveMeshes::MeshName(c.kind));
        const Geometry geometry = PrimitiveMeshes::MakeGeometry(c.kind);
        if (c.vertexCount != 0)
        {
            EXPECT_EQ(c.vertexCount, geometry.positions.size());
        }
        if (Magnitude(c.facing) > 0.0f)
        {
            for (const Vector3f& normal : geometry.normals)
                EXPECT_NEAR(1.0f, Dot(normal, c.facing), 1e-5f);
        }
        if (c.kind != PrimitiveMeshes::kQuad)
        {
            EXPECT_TRUE(geometry.colors.empty());
            continue;
        }
        ASSERT_EQ(geometry.positions.size(), geometry.colors.size());
        for (const ColorRGBA32& color : geometry.colors)
            EXPECT_TRUE(color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255);
    }
}
