#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Tests/Modules/ParticlesLegacy/LegacyParticlesTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <cmath>
#include <vector>

namespace
{
int s_RendererHandOvers = 0;
void CountRendererHandOver(MeshFilter&, PPtr<Mesh>, bool)
{
    ++s_RendererHandOvers;
}

class LegacyEmitterShapeTest : public LegacyParticlesTest
{
protected:
    template<class T>
    T& MakeEmitter(TestSceneNode& node)
    {
        T& emitter = Attach<T>(node);
        emitter.AwakeFromLoad(kDefaultAwakeFromLoad);
        emitter.minEmission = emitter.maxEmission = 0.0f;
        return emitter;
    }
    // A square of four vertices at x = 0, 1, 2, 3 with normals up, as one sub-mesh of this topology.
    Mesh& MakeMesh(const std::vector<uint16_t>& indices, int topology = kPrimitiveTriangles)
    {
        Mesh& mesh = m_Meshes.Make();
        const Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0) };
        const Vector3f normals[4] = { Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0) };
        mesh.SetVertices(positions, 4);
        mesh.SetNormals(normals, 4);
        mesh.SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, topology);
        return mesh;
    }

    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
};
} // namespace

TEST_F(LegacyEmitterShapeTest, AShellOfRangeOneEmitsOnTheUnitSphereAndRangeZeroFillsIt)
{
    TestSceneNode& node = MakeNode();
    EllipsoidParticleEmitter& emitter = MakeEmitter<EllipsoidParticleEmitter>(node);
    emitter.m_MinEmitterRange = 1.0f;
    emitter.Emit(200, 1.0f);
    for (const Particle& particle : emitter.GetParticles())
        EXPECT_NEAR(Magnitude(particle.position), 1.0f, 1e-5f);

    emitter.ClearParticles();
    emitter.m_MinEmitterRange = 0.0f;
    emitter.Emit(2000, 1.0f);
    int inner = 0;
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_LE(Magnitude(particle.position), 1.0f + 1e-5f);
        inner += Magnitude(particle.position) < std::cbrt(0.5f) ? 1 : 0;
    }
    // Uniform by volume: half the particles lie inside the sphere of half the volume.
    EXPECT_NEAR(inner / 2000.0, 0.5, 0.05);
}

TEST_F(LegacyEmitterShapeTest, TangentVelocitySpinsAroundTheUpAxisOrPushesOutwards)
{
    TestSceneNode& node = MakeNode();
    EllipsoidParticleEmitter& emitter = MakeEmitter<EllipsoidParticleEmitter>(node);
    emitter.m_MinEmitterRange = 1.0f;
    emitter.tangentVelocity = Vector3f(0, 0, 1);
    emitter.Emit(50, 1.0f);
    for (const Particle& particle : emitter.GetParticles())
        EXPECT_NEAR(Magnitude(particle.velocity - particle.position), 0.0f, 1e-5f);

    emitter.ClearParticles();
    emitter.tangentVelocity = Vector3f(1, 0, 0);
    emitter.Emit(50, 1.0f);
    for (const Particle& particle : emitter.GetParticles())
    {
        const Vector3f& p = particle.position;
        const Vector3f around = NormalizeSafe(Vector3f(p.z, 0, -p.x));
        EXPECT_NEAR(Magnitude(particle.velocity - around), 0.0f, 1e-5f);
    }

    emitter.ClearParticles();
    emitter.m_Ellipsoid = Vector3f(0, 0, 0);
    emitter.tangentVelocity = Vector3f(1, 1, 1);
    emitter.Emit(5, 1.0f);
    for (const Particle& particle : emitter.GetParticles())
        EXPECT_EQ(particle.velocity, Vector3f(0, 0, 0));
}

TEST_F(LegacyEmitterShapeTest, AMeshEmitterWithoutAUsableMeshEmitsAtTheEmitter)
{
    const struct
    {
        const char* what;
        std::vector<uint16_t> indices;
        int topology;
    } cases[] = {
        { "no mesh", {}, -1 },
        { "a list of two indices", { 0, 1 }, kPrimitiveTriangles },
        { "a strip of two indices", { 0, 1 }, kPrimitiveTriangleStrip },
        { "a strip of degenerate triangles only", { 0, 0, 1, 1, 2, 2 }, kPrimitiveTriangleStrip },
    };
    for (const auto& row : cases)
    {
        TestSceneNode& node = MakeNode();
        node.transform->SetPosition(Vector3f(5, 6, 7));
        MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>(node);
        emitter.m_InterpolateTriangles = true;
        if (row.topology >= 0)
            emitter.SetMesh(&MakeMesh(row.indices, row.topology));
        emitter.Emit(20, 1.0f);
        ASSERT_EQ(emitter.GetParticleCount(), 20u) << row.what;
        for (const Particle& particle : emitter.GetParticles())
        {
            EXPECT_EQ(particle.position, Vector3f(5, 6, 7)) << row.what;
            EXPECT_GT(particle.energy, 0.0f) << row.what;
        }
    }
}

TEST_F(LegacyEmitterShapeTest, SystematicEmissionWalksTheVerticesAcrossFrames)
{
    TestSceneNode& node = MakeNode();
    MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>(node);
    emitter.m_Systematic = true;
    emitter.SetMesh(&MakeMesh({ 0, 1, 2, 1, 2, 3 }));
    std::vector<float> xs;
    for (int frame = 0; frame < 3; ++frame)
    {
        emitter.ClearParticles();
        emitter.Emit(3, 1.0f);
        for (const Particle& particle : emitter.GetParticles())
            xs.push_back(particle.position.x);
    }
    EXPECT_EQ(xs, (std::vector<float> { 0, 1, 2, 3, 0, 1, 2, 3, 0 }));
}

TEST_F(LegacyEmitterShapeTest, AStripWhoseFirstTrianglesAreDegenerateEmitsOnTheOthers)
{
    TestSceneNode& node = MakeNode();
    MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>(node);
    emitter.m_InterpolateTriangles = true;
    // Only the last triangle (1, 2, 3) has area: every particle lies between x = 1 and x = 3.
    emitter.SetMesh(&MakeMesh({ 0, 0, 0, 1, 1, 2, 3 }, kPrimitiveTriangleStrip));
    emitter.Emit(100, 1.0f);
    ASSERT_EQ(emitter.GetParticleCount(), 100u);
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_GE(particle.position.x, 1.0f - 1e-5f);
        EXPECT_LE(particle.position.x, 3.0f + 1e-5f);
    }
}

TEST_F(LegacyEmitterShapeTest, NormalVelocityFollowsTheSurfaceAndScaleMovesOffsetsNotSizes)
{
    TestSceneNode& node = MakeNode();
    node.transform->SetLocalScale(Vector3f(2, 2, 2));
    MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>(node);
    emitter.m_MinNormalVelocity = emitter.m_MaxNormalVelocity = 3.0f;
    emitter.SetMesh(&MakeMesh({ 0, 1, 2, 1, 2, 3 }));
    emitter.Emit(20, 1.0f);
    for (const Particle& particle : emitter.GetParticles())
    {
        EXPECT_NEAR(Magnitude(particle.velocity - Vector3f(0, 3, 0)), 0.0f, 1e-5f);
        EXPECT_EQ(std::fmod(particle.position.x, 2.0f), 0.0f);
        EXPECT_FLOAT_EQ(particle.size, 0.1f);
    }
}

TEST_F(LegacyEmitterShapeTest, AFiltersNewMeshReachesTheMeshEmitterBesideIt)
{
    MeshFilter::SetEmitterHandOver(&MeshParticleEmitter::HandOverFromFilter);
    MeshFilter::SetRendererHandOver(&CountRendererHandOver);
    s_RendererHandOvers = 0;
    TestSceneNode& node = MakeNode();
    MeshParticleEmitter& emitter = MakeEmitter<MeshParticleEmitter>(node);
    MeshFilter& filter = Attach<MeshFilter>(node);
    Mesh& mesh = MakeMesh({ 0, 1, 2 });
    // Adding the filter handed its (empty) mesh over once already.
    s_RendererHandOvers = 0;
    filter.SetSharedMesh(&mesh);
    EXPECT_EQ(emitter.GetMesh().GetInstanceID(), mesh.GetInstanceID());
    EXPECT_EQ(s_RendererHandOvers, 1);
    filter.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(emitter.GetMesh().GetInstanceID(), 0);
    MeshFilter::SetRendererHandOver(nullptr);
    MeshFilter::SetEmitterHandOver(nullptr);
}
