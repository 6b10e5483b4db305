// Mesh shapes: particles start on a mesh's vertices, edges or triangles (weighted by area), from a
// mesh asset or a mesh renderer's mesh, and follow changes of that mesh.
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Modules/ParticleSystem/ShapeModuleTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const int kMeshParticles = 3000;

// Two triangles in the z = 0 plane with normals along +Z: a big one (area 4.5) at x >= 10 and a
// small one (area 0.5) at the origin, listed small first.
void FillTwoTriangles(Mesh& mesh)
{
    const Vector3f positions[6] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(10, 0, 0),
        Vector3f(13, 0, 0), Vector3f(10, 3, 0) };
    const Vector3f normals[6] = { Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1),
        Vector3f(0, 0, 1), Vector3f(0, 0, 1) };
    const uint16_t indices[6] = { 0, 1, 2, 3, 4, 5 };
    mesh.SetVertices(positions, 6);
    mesh.SetNormals(normals, 6);
    mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles);
}

// Inside (or on) the triangle (o, o + (s, 0), o + (0, s)) of the z = 0 plane.
bool OnRightTriangle(const Vector3f& p, const Vector3f& o, float s)
{
    const float tolerance = 1e-4f;
    const float u = p.x - o.x, v = p.y - o.y;
    return std::fabs(p.z) <= tolerance && u >= -tolerance && v >= -tolerance && u + v <= s + tolerance;
}

class MeshShapeStart : public ShapeModuleStart
{
protected:
    void SetUp() override
    {
        ShapeModuleStart::SetUp();
        m_Shape.type = kShapeMesh;
    }

    Mesh& UseMesh(void (*fill)(Mesh&) = &FillTwoTriangles)
    {
        Mesh& mesh = m_Meshes.Make();
        fill(mesh);
        m_Shape.mesh = &mesh;
        m_Shape.UpdateCachedMesh();
        return mesh;
    }

    int CountOnBigTriangle() const
    {
        int big = 0;
        for (int i = 0; i < static_cast<int>(m_Particles.array_size()); ++i)
            big += m_Particles.position[i].x >= 9.999f ? 1 : 0;
        return big;
    }

    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
};
} // namespace

TEST_F(MeshShapeStart, TriangleTableHoldsEveryTriangleLargestFirstWithTheTotalArea)
{
    UseMesh();
    const dynamic_array<MeshTriangleData>& triangles = m_Shape.GetTriangles();
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_NEAR(triangles[0].area, 4.5f, 1e-5f);
    EXPECT_EQ(triangles[0].indices[0], 3);
    EXPECT_NEAR(triangles[1].area, 0.5f, 1e-5f);
    EXPECT_NEAR(m_Shape.GetTotalTriangleArea(), 5.0f, 1e-5f);
    EXPECT_EQ(triangles[1].color, ColorRGBA32(255, 255, 255, 255));
}

TEST_F(MeshShapeStart, TrianglePlacementStaysOnTheTrianglesAndLeavesAlongTheirNormal)
{
    UseMesh();
    m_Shape.placementMode = kMeshPlacementTriangle;
    Emit(kMeshParticles);
    for (int i = 0; i < kMeshParticles; ++i)
    {
        const Vector3f& p = m_Particles.position[i];
        EXPECT_TRUE(OnRightTriangle(p, Vector3f(0, 0, 0), 1.0f) || OnRightTriangle(p, Vector3f(10, 0, 0), 3.0f))
            << i << " " << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(m_Particles.velocity[i].z, 1.0f, 1e-5f) << i;
        EXPECT_NEAR(SqrMagnitude(m_Particles.velocity[i]), 1.0f, 1e-5f) << i;
    }
}

TEST_F(MeshShapeStart, BigTrianglesGetParticlesInProportionToTheirArea)
{
    // The big triangle holds 0.9 of the area: over 3000 draws the count's standard deviation is
    // sqrt(3000 * 0.9 * 0.1) ~ 16.4, so 5 deviations (82) bound any honest run.
    UseMesh();
    for (int mode : { kMeshPlacementTriangle, kMeshPlacementEdge })
    {
        m_Shape.placementMode = mode;
        Emit(kMeshParticles);
        EXPECT_NEAR(CountOnBigTriangle(), 0.9 * kMeshParticles, 82.0) << mode;
    }
}

TEST_F(MeshShapeStart, VertexPlacementPicksCornersEquallyWhateverTheArea)
{
    // Six corners equally likely: the big triangle's three get half (deviation ~ 27, bound 5 of them).
    UseMesh();
    m_Shape.placementMode = kMeshPlacementVertex;
    Emit(kMeshParticles);
    const std::vector<Vector3f> corners = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(10, 0, 0),
        Vector3f(13, 0, 0), Vector3f(10, 3, 0) };
    for (int i = 0; i < kMeshParticles; ++i)
    {
        bool corner = false;
        for (const Vector3f& c : corners)
            corner = corner || SqrMagnitude(m_Particles.position[i] - c) < 1e-8f;
        EXPECT_TRUE(corner) << i;
    }
    EXPECT_NEAR(CountOnBigTriangle(), 0.5 * kMeshParticles, 137.0);
}

TEST_F(MeshShapeStart, EdgePlacementPutsEveryPointOnAnEdgeEachEdgeAlike)
{
    UseMesh(
        [](Mesh& mesh)
        {
            const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
            const uint16_t indices[3] = { 0, 1, 2 };
            mesh.SetVertices(positions, 3);
            mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles);
        });
    m_Shape.placementMode = kMeshPlacementEdge;
    Emit(kMeshParticles);
    int edges[3] = { 0, 0, 0 };
    for (int i = 0; i < kMeshParticles; ++i)
    {
        const Vector3f& p = m_Particles.position[i];
        if (std::fabs(p.y) < 1e-5f)
            ++edges[0];
        else if (std::fabs(p.x) < 1e-5f)
            ++edges[1];
        else if (std::fabs(p.x + p.y - 1.0f) < 1e-5f)
            ++edges[2];
        else
            ADD_FAILURE() << "off every edge: " << p.x << " " << p.y;
    }
    // A third each: deviation sqrt(3000 / 3 * 2 / 3) ~ 25.8, bound 5 of them.
    for (int count : edges)
        EXPECT_NEAR(count, kMeshParticles / 3.0, 129.0);
}

TEST_F(MeshShapeStart, NormalOffsetMovesStartsAlongTheSurfaceNormal)
{
    UseMesh();
    m_Shape.meshNormalOffset = 0.5f;
    m_Shape.placementMode = kMeshPlacementTriangle;
    Emit(100);
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(m_Particles.position[i].z, 0.5f, 1e-5f) << i;
}

TEST_F(MeshShapeStart, VertexColoursTintTheParticles)
{
    UseMesh(
        [](Mesh& mesh)
        {
            FillTwoTriangles(mesh);
            std::vector<ColorRGBA32> colors(6, ColorRGBA32(255, 0, 127, 255));
            mesh.SetColors(colors.data(), 6);
        });
    m_Shape.placementMode = kMeshPlacementVertex;
    Emit(50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(m_Particles.color[i], ColorRGBA32(255, 0, 127, 255)) << i;
    m_Shape.useMeshColors = false;
    Emit(50);
    EXPECT_EQ(m_Particles.color[0], ColorRGBA32(255, 255, 255, 255));
}

TEST_F(MeshShapeStart, StripsBecomeTrianglesAndZeroAreaTrianglesUseTheFirst)
{
    UseMesh(
        [](Mesh& mesh)
        {
            const Vector3f positions[4]
                = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0) };
            const uint16_t strip[4] = { 0, 1, 2, 3 };
            mesh.SetVertices(positions, 4);
            mesh.SetIndices(strip, 4, 0, kPrimitiveTriangleStrip);
        });
    ASSERT_EQ(m_Shape.GetTriangles().size(), 2u);
    m_Shape.placementMode = kMeshPlacementTriangle;
    Emit(200);
    // Vertex v lies at x = v, so the first triangle spans its lowest to highest index.
    const uint16_t* first = m_Shape.GetTriangles()[0].indices;
    const float low = std::min({ first[0], first[1], first[2] }), high = std::max({ first[0], first[1], first[2] });
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_GE(m_Particles.position[i].x, low - 1e-5f) << i;
        EXPECT_LE(m_Particles.position[i].x, high + 1e-5f) << i;
    }
}

TEST_F(MeshShapeStart, UnusableMeshesLeaveTheInitialValues)
{
    // A quad or line sub-mesh forgets the mesh; a missing mesh has none to forget.
    struct Case
    {
        const char* name;
        int topology;
    };
    for (const Case& row : { Case { "quads", kPrimitiveQuads }, Case { "lines", kPrimitiveLines } })
    {
        const int topology = row.topology;
        Mesh& mesh = m_Meshes.Make();
        FillTwoTriangles(mesh);
        const uint16_t indices[4] = { 0, 1, 2, 3 };
        mesh.SetIndices(indices, 4, 0, topology);
        m_Shape.mesh = &mesh;
        m_Shape.UpdateCachedMesh();
        EXPECT_EQ(m_Shape.GetCachedMesh(), nullptr) << row.name;
        EXPECT_TRUE(m_Shape.GetTriangles().empty()) << row.name;
        Emit(20);
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_EQ(m_Particles.position[i], Vector3f(0, 0, 0)) << row.name;
            EXPECT_EQ(m_Particles.velocity[i], Vector3f(0, 0, 1)) << row.name;
        }
    }
    m_Shape.mesh = PPtr<Mesh>();
    m_Shape.UpdateCachedMesh();
    Emit(20);
    EXPECT_EQ(m_Particles.position[0], Vector3f(0, 0, 0));
}

TEST_F(MeshShapeStart, OnlyTheChosenSubMeshEmitsWithMaterialIndex)
{
    UseMesh(
        [](Mesh& mesh)
        {
            FillTwoTriangles(mesh);
            const uint16_t small[3] = { 0, 1, 2 }, big[3] = { 3, 4, 5 };
            mesh.SetSubMeshCount(2);
            mesh.SetIndices(small, 3, 0, kPrimitiveTriangles);
            mesh.SetIndices(big, 3, 1, kPrimitiveTriangles);
        });
    m_Shape.useMeshMaterialIndex = true;
    m_Shape.meshMaterialIndex = 5;
    m_Shape.UpdateCachedMesh();
    EXPECT_EQ(m_Shape.meshMaterialIndex, 1);
    ASSERT_EQ(m_Shape.GetTriangles().size(), 1u);
    m_Shape.placementMode = kMeshPlacementTriangle;
    Emit(100);
    EXPECT_EQ(CountOnBigTriangle(), 100);
}

TEST_F(MeshShapeStart, WithoutAHeldMeshNothingIsPlacedAndBoundsAreTheMeshes)
{
    Mesh& mesh = UseMesh();
    m_Particles.array_resize(5);
    m_Initial.Start(m_ReadOnly, m_State, m_Particles, Matrix4x4f::identity, 0, 0.0f);
    m_Shape.Start(m_ReadOnly, m_State, m_Particles, Matrix4x4f::identity, 0, 0.0f, true);
    EXPECT_EQ(m_Particles.position[4], Vector3f(0, 0, 0));

    MinMaxAABB bounds;
    m_Shape.randomDirection = false;
    m_Shape.CalculateProceduralBounds(bounds, Vector3f(1, 1, 1), Vector2f(0, 0));
    const AABB& local = mesh.GetBounds();
    EXPECT_EQ(bounds.m_Min, local.CalculateMin());
    EXPECT_EQ(bounds.m_Max, local.CalculateMax());
}

namespace
{
class MeshShapeSystem : public ParticleSystemTest
{
protected:
    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
};
} // namespace

TEST_F(MeshShapeSystem, ChangedAndDestroyedMeshesReachTheShape)
{
    ParticleSystem& system = MakeSystem();
    Mesh& mesh = m_Meshes.Make();
    FillTwoTriangles(mesh);
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeMesh;
    shape.mesh = &mesh;
    system.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(shape.GetCachedMesh(), &mesh);
    EXPECT_NEAR(shape.GetTotalTriangleArea(), 5.0f, 1e-5f);

    const uint16_t small[3] = { 0, 1, 2 };
    mesh.SetIndices(small, 3, 0, kPrimitiveTriangles);
    EXPECT_NEAR(shape.GetTotalTriangleArea(), 0.5f, 1e-5f);

    m_Meshes.DestroyAll();
    EXPECT_EQ(shape.GetCachedMesh(), nullptr);
    // The table stays until the next rebuild; emission needs a mesh again.
    EXPECT_EQ(shape.GetTriangles().size(), 1u);
    system.Emit(3);
    EXPECT_EQ(system.GetParticleCount(), 3u);
}

TEST_F(MeshShapeSystem, MeshRendererShapeEmitsOnTheRenderersSharedMesh)
{
    ParticleSystem& system = MakeSystem();
    Mesh& mesh = m_Meshes.Make();
    FillTwoTriangles(mesh);
    MeshRenderer& renderer = Attach<MeshRenderer>(m_SystemNodes.back());
    renderer.SetSharedMesh(&mesh);
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeMeshRenderer;
    shape.meshRenderer = &renderer;
    shape.placementMode = kMeshPlacementTriangle;
    system.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(shape.GetCachedMesh(), &mesh);
    EXPECT_NEAR(shape.GetTotalTriangleArea(), 5.0f, 1e-5f);

    system.Emit(200);
    ASSERT_EQ(system.GetParticleCount(), 200u);
    ParticleSystemParticle records[200];
    system.GetParticlesExternal(records, 200);
    for (const ParticleSystemParticle& record : records)
        EXPECT_TRUE(OnRightTriangle(record.position, Vector3f(0, 0, 0), 1.0f)
            || OnRightTriangle(record.position, Vector3f(10, 0, 0), 3.0f));

    // A renderer reference that empties leaves the shape without a mesh at the next hold.
    shape.meshRenderer = PPtr<MeshRenderer>();
    shape.AcquireMeshData(Matrix4x4f::identity);
    EXPECT_EQ(shape.GetCachedMesh(), nullptr);
    EXPECT_EQ(shape.GetCachedMeshBounds().GetExtent(), Vector3f(0, 0, 0));
}
