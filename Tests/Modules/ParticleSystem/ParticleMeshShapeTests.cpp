// Mesh shapes: particles start on a mesh's vertices, edges or triangles (weighted by area), from a
// mesh asset, a mesh renderer's mesh or a skinned renderer's posed mesh, and follow changes of that mesh.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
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

// On the small or the big triangle of the two-triangle mesh.
bool OnEitherTriangle(const Vector3f& p)
{
    return OnRightTriangle(p, Vector3f(0, 0, 0), 1.0f) || OnRightTriangle(p, Vector3f(10, 0, 0), 3.0f);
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
        EXPECT_TRUE(OnEitherTriangle(p)) << i << " " << p.x << " " << p.y << " " << p.z;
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
// A system on its own game object whose shape starts particles on the two-triangle mesh's
// triangles; tests choose where the mesh comes from.
class MeshShapeSystem : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_System = &MakeSystem();
        m_Mesh = &m_Meshes.Make();
        FillTwoTriangles(*m_Mesh);
        m_Shape = &m_System->GetShapeModule();
        m_Shape->type = kShapeMesh;
        m_Shape->mesh = m_Mesh;
        m_Shape->placementMode = kMeshPlacementTriangle;
    }

    // The shape takes its mesh from the renderer of this type it was given, not from the asset.
    void AwakeOnRenderer(int type)
    {
        m_Shape->type = type;
        m_Shape->mesh = PPtr<Mesh>();
        m_System->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    std::vector<ParticleSystemParticle> Records() const
    {
        std::vector<ParticleSystemParticle> records(m_System->GetParticleCount());
        m_System->GetParticlesExternal(records.data(), static_cast<int>(records.size()));
        return records;
    }

    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
    ParticleSystem* m_System = nullptr;
    Mesh* m_Mesh = nullptr;
    ShapeModule* m_Shape = nullptr;
};

} // namespace

TEST_F(MeshShapeSystem, ChangedAndDestroyedMeshesReachTheShape)
{
    ParticleSystem& system = *m_System;
    Mesh& mesh = *m_Mesh;
    ShapeModule& shape = *m_Shape;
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
    ParticleSystem& system = *m_System;
    Mesh& mesh = *m_Mesh;
    MeshRenderer& renderer = Attach<MeshRenderer>(m_SystemNodes.back());
    renderer.SetSharedMesh(&mesh);
    ShapeModule& shape = *m_Shape;
    shape.meshRenderer = &renderer;
    AwakeOnRenderer(kShapeMeshRenderer);
    ASSERT_EQ(shape.GetCachedMesh(), &mesh);
    EXPECT_NEAR(shape.GetTotalTriangleArea(), 5.0f, 1e-5f);

    system.Emit(200);
    ASSERT_EQ(system.GetParticleCount(), 200u);
    for (const ParticleSystemParticle& record : Records())
        EXPECT_TRUE(OnEitherTriangle(record.position));

    // A renderer reference that empties leaves the shape without a mesh at the next hold.
    shape.meshRenderer = PPtr<MeshRenderer>();
    shape.AcquireMeshData(Matrix4x4f::identity);
    EXPECT_EQ(shape.GetCachedMesh(), nullptr);
    EXPECT_EQ(shape.GetCachedMeshBounds().GetExtent(), Vector3f(0, 0, 0));
}

TEST_F(MeshShapeSystem, SkinnedRendererShapeEmitsOnTheMeshInItsCurrentPose)
{
    // Every vertex follows one bone whose bind pose is the identity: lifting the bone by 5 lifts
    // the triangles the particles start on, and turning it turns their normals.
    ParticleSystem& system = *m_System;
    Mesh& mesh = *m_Mesh;
    std::vector<BoneInfluence> weights(6);
    for (BoneInfluence& influence : weights)
        influence.weight[0] = 1.0f;
    ASSERT_TRUE(mesh.SetBoneWeights(weights.data(), 6));
    const Matrix4x4f bindpose = Matrix4x4f::identity;
    mesh.SetBindposes(&bindpose, 1);
    TestSceneNode bone = m_Nodes->Make("bone");
    bone.transform->SetLocalPosition(Vector3f(0, 5, 0));
    bone.transform->SetLocalRotation(EulerToQuaternion(Vector3f(1.5707963f, 0, 0)));
    SkinnedMeshRenderer& renderer = Attach<SkinnedMeshRenderer>(m_SystemNodes.back());
    renderer.SetMesh(&mesh);
    renderer.SetBones({ PPtr<Velto::Transform>(bone.transform) });
    ShapeModule& shape = *m_Shape;
    shape.skinnedMeshRenderer = &renderer;
    AwakeOnRenderer(kShapeSkinnedMeshRenderer);
    ASSERT_EQ(shape.GetCachedMesh(), &mesh);

    system.Emit(200);
    ASSERT_EQ(system.GetParticleCount(), 200u);
    // A quarter turn about x takes the local (x, y, 0) to (x, 0, y) and the normal +Z to -Y.
    const Vector3f normal = EulerToQuaternion(Vector3f(1.5707963f, 0, 0)) * Vector3f(0, 0, 1);
    for (const ParticleSystemParticle& record : Records())
    {
        const Quaternionf undo = Conjugate(EulerToQuaternion(Vector3f(1.5707963f, 0, 0)));
        const Vector3f unposed = undo * (record.position - Vector3f(0, 5, 0));
        EXPECT_TRUE(OnEitherTriangle(unposed))
            << record.position.x << " " << record.position.y << " " << record.position.z;
        EXPECT_NEAR(Dot(Normalize(record.velocity), normal), 1.0f, 1e-4f);
    }
}

TEST_F(MeshShapeSystem, PlayingSystemsHoldTheirMeshThroughEachUpdate)
{
    ParticleSystem& system = *m_System;
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(500.0f);
    system.GetInitialModule().startLifetime.SetScalar(2.0f);
    system.AwakeFromLoad(kDefaultAwakeFromLoad);
    system.Play();
    RunFrame(0.02f);
    const std::vector<ParticleSystemParticle> records = Records();
    ASSERT_FALSE(records.empty());
    // They leave along the normal (+Z); across the surface they stay where they started.
    int onBig = 0;
    for (const ParticleSystemParticle& record : records)
    {
        const Vector3f across(record.position.x, record.position.y, 0.0f);
        EXPECT_TRUE(OnEitherTriangle(across));
        onBig += across.x >= 9.999f ? 1 : 0;
    }
    EXPECT_GT(onBig, 0);
    // The hold ends with the update: the mesh's geometry is its own again.
    EXPECT_EQ(m_Mesh->GetGeometry().GetRefCount(), 1);
}

TEST_F(MeshShapeSystem, MeshRendererMaterialsTintTheirSubMeshesAndSubMeshesPastThemStayWhite)
{
    // Sub-mesh 0 (the small triangle) has a red "_Color" material, sub-mesh 1 (the big one) none.
    const uint16_t small[3] = { 0, 1, 2 }, big[3] = { 3, 4, 5 };
    m_Mesh->SetSubMeshCount(2);
    m_Mesh->SetIndices(small, 3, 0, kPrimitiveTriangles);
    m_Mesh->SetIndices(big, 3, 1, kPrimitiveTriangles);
    Velto::Material* red = Velto::Material::CreateMaterial(static_cast<Shader*>(nullptr), 0);
    red->SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    MeshRenderer& renderer = Attach<MeshRenderer>(m_SystemNodes.back());
    renderer.SetSharedMesh(m_Mesh);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(red, 0);
    m_Shape->meshRenderer = &renderer;
    AwakeOnRenderer(kShapeMeshRenderer);
    const dynamic_array<MeshTriangleData>& triangles = m_Shape->GetTriangles();
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0].color, ColorRGBA32(255, 255, 255, 255)) << "the big triangle, past the materials";
    EXPECT_EQ(triangles[1].color, ColorRGBA32(255, 0, 0, 255));

    m_System->Emit(100);
    for (const ParticleSystemParticle& record : Records())
        EXPECT_EQ(
            record.color, record.position.x >= 9.999f ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(255, 0, 0, 255));
    renderer.SetMaterialCount(0);
    DestroySingleObject(red);
}

TEST_F(MeshShapeSystem, AMeshSetAfterTheAwakeIsTakenUpAtTheNextEmission)
{
    // Scripts write the source field alone: the next emission starts on the new mesh.
    m_System->AwakeFromLoad(kDefaultAwakeFromLoad);
    Mesh& lifted = m_Meshes.Make();
    FillTwoTriangles(lifted);
    const uint16_t big[3] = { 3, 4, 5 };
    lifted.SetIndices(big, 3, 0, kPrimitiveTriangles);
    m_Shape->mesh = &lifted;
    m_System->Emit(50);
    EXPECT_EQ(m_Shape->GetCachedMesh(), &lifted);
    for (const ParticleSystemParticle& record : Records())
        EXPECT_GE(record.position.x, 9.999f);
}
