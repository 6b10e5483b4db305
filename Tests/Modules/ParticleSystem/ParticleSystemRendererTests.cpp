#include "Modules/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Modules/ParticleSystem/ParticleGeometryTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <cmath>
#include <vector>

namespace
{
class ParticleSystemRendererSettings : public ParticleSystemTest
{
};

class ParticleSystemRendererMeshes : public ParticleSystemTest
{
protected:
    // A mesh of vertexCount vertices whose triangles use the first three, in subMeshes sub-meshes.
    Mesh& MakeMesh(unsigned vertexCount, int subMeshes = 1, int topology = kPrimitiveTriangles)
    {
        Mesh& mesh = m_Meshes.Make();
        TestMeshes::FillPositions(mesh, vertexCount);
        TestMeshes::SetIndices(mesh, { 0, 1, 2, 2, 1, 0 });
        for (int s = 0; s < subMeshes; ++s)
            TestMeshes::AddSubMesh(mesh, topology, 0, topology == kPrimitiveTriangles ? 6u : 4u);
        return mesh;
    }

    RealMeshFactoryScope m_RealMeshes;
    TestMeshes m_Meshes;
};
} // namespace

// Modes past their enums have no generator, sort key or alignment matrix: they are stored as 0.
TEST_F(ParticleSystemRendererSettings, ModesOutsideTheirRangesAreStoredAsTheFirst)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    const struct
    {
        int value;
        int renderMode;
        int sortMode;
        int alignment;
    } cases[] = {
        { -1, 0, 0, 0 },
        { 2, 2, 2, 2 },
        { 3, 3, 3, 0 },
        { 4, 4, 0, 0 },
        { 5, 0, 0, 0 },
        { 65536 + 1, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        renderer.SetRenderMode(c.value);
        renderer.SetSortMode(c.value);
        renderer.SetRenderAlignment(c.value);
        EXPECT_EQ(c.renderMode, renderer.GetRenderMode());
        EXPECT_EQ(c.sortMode, renderer.GetSortMode());
        EXPECT_EQ(c.alignment, renderer.GetRenderAlignment());
    }
}

// Stored bytes are read as they are, so the reader clamps the same three modes.
TEST_F(ParticleSystemRendererSettings, ModesReadFromStoredBytesOutsideTheirRangesAreTheFirst)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    const dynamic_array<uint8_t> plain = WriteObjectStream(renderer);
    renderer.SetRenderMode(kSRMBillboardFixedVertical);
    renderer.SetSortMode(kSSMYoungestInFront);
    renderer.SetRenderAlignment(kRenderSpaceLocal);
    dynamic_array<uint8_t> bytes = WriteObjectStream(renderer);
    ASSERT_EQ(plain.size(), bytes.size());
    // Each mode's first byte is where the two writes differ; a value past every enum goes there.
    int patched = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == plain[i])
            continue;
        bytes[i] = 9;
        ++patched;
    }
    ASSERT_EQ(3, patched);
    ASSERT_TRUE(ReadObjectStream(renderer, bytes));
    EXPECT_EQ(kSRMBillboard, renderer.GetRenderMode());
    EXPECT_EQ(kSSMNone, renderer.GetSortMode());
    EXPECT_EQ(kRenderSpaceView, renderer.GetRenderAlignment());
}

TEST_F(ParticleSystemRendererMeshes, UsableMeshesArePackedFromTheFirstSlot)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    Mesh& twoSubMeshes = MakeMesh(3, 2);
    Mesh& strip = MakeMesh(4, 1, kPrimitiveTriangleStrip);
    renderer.SetMeshReference(1, PPtr<Mesh>(strip.GetInstanceID()));
    renderer.SetMeshReference(2, PPtr<Mesh>(twoSubMeshes.GetInstanceID()));
    renderer.UpdateCachedMesh();

    EXPECT_EQ(&strip, renderer.GetCachedMesh(0));
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(1));
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(2));
    // The strip 0, 1, 2, 2 unrolls to one triangle; the repeated index ends it.
    EXPECT_EQ(3u, renderer.GetCachedIndices(0).size());
    EXPECT_NEAR(Magnitude(strip.GetBounds().GetExtent()), renderer.GetMeshBoundsExtent(), 1e-6f);

    renderer.OnDidDeleteMesh(&strip);
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(0));
}

TEST_F(ParticleSystemRendererMeshes, SegmentsCloseBeforeAParticleThatWouldPassTheIndexRange)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    renderer.SetRenderMode(kSRMMesh);
    Mesh& mesh = MakeMesh(40000);
    renderer.SetMeshReference(0, PPtr<Mesh>(mesh.GetInstanceID()));
    renderer.UpdateCachedMesh();
    ParticleGeometryTest::AddParticles(system, 2);

    ParticleSystemTempMeshData data;
    renderer.PrepareForMeshRender(data, system);
    ASSERT_EQ(1, data.meshCount);
    ASSERT_EQ(3, data.segmentCount);
    const int particleEnds[] = { 0, 1, 2 };
    const int vertexEnds[] = { 0, 40000, 80000 };
    const int indexEnds[] = { 0, 6, 12 };
    for (int s = 0; s < 3; ++s)
    {
        EXPECT_EQ(particleEnds[s], data.segmentParticleEnd[s]);
        EXPECT_EQ(vertexEnds[s], data.segmentVertexEnd[s]);
        EXPECT_EQ(indexEnds[s], data.segmentIndexEnd[s]);
    }
    // Position and colour, no normals or texture sets: 16 bytes.
    EXPECT_EQ(5u, data.channelMask);
    EXPECT_EQ(16, data.vertexStride);
    data.meshes[0].data->Release();
}

TEST_F(ParticleSystemRendererMeshes, TheSameSeedAlwaysPicksTheSameMesh)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    renderer.SetRenderMode(kSRMMesh);
    Mesh& small = MakeMesh(3);
    Mesh& large = MakeMesh(10);
    renderer.SetMeshReference(0, PPtr<Mesh>(small.GetInstanceID()));
    renderer.SetMeshReference(1, PPtr<Mesh>(large.GetInstanceID()));
    renderer.UpdateCachedMesh();
    ParticleGeometryTest::AddParticles(system, 4);
    ParticleSystemParticles& particles = system.GetParticles();
    for (unsigned i = 0; i < 4; ++i)
        particles.randomSeed[i] = 12345u;

    ParticleSystemTempMeshData data;
    renderer.PrepareForMeshRender(data, system);
    ASSERT_EQ(2, data.meshCount);
    const unsigned picked = data.PickMesh(12345u);
    EXPECT_EQ(static_cast<int>(4 * data.meshes[picked].vertexCount), data.segmentVertexEnd[data.segmentCount - 1]);
    bool seen[2] = { false, false };
    for (std::uint32_t seed = 0; seed < 64; ++seed)
    {
        const unsigned m = data.PickMesh(seed);
        ASSERT_LT(m, 2u);
        EXPECT_EQ(m, data.PickMesh(seed));
        seen[m] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    for (int m = 0; m < 2; ++m)
        data.meshes[m].data->Release();
}

// ---- jobs and draws ----

TEST_F(ParticleGeometryTest, BillboardRenderersShareOneDrawOfRecordsSplitAtTheIndexPattern)
{
    ParticleSystem* first = nullptr;
    ParticleSystem* second = nullptr;
    ParticleSystemRenderer& a = MakeRenderedSystem(first);
    ParticleSystemRenderer& b = MakeRenderedSystem(second);
    AddParticles(*first, 20000);
    AddParticles(*second, 10);
    Camera& camera = MakeOrthographicCamera(10.0f);

    ScheduleAndDraw({ &a, &b }, camera);

    ASSERT_EQ(1u, m_Device->GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = m_Device->GetDraws()[0];
    EXPECT_EQ(52u, draw.streams[0].stride);
    ASSERT_EQ(3u, draw.ranges.size());
    const unsigned particles[] = { 16384, 3616, 10 };
    const unsigned firstVertex[] = { 0, 16384 * 4, 20000 * 4 };
    for (int r = 0; r < 3; ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_EQ(4 * particles[r], draw.ranges[r].vertexCount);
        EXPECT_EQ(6 * particles[r], draw.ranges[r].indexCount);
        EXPECT_EQ(0u, draw.ranges[r].firstIndexByte);
        EXPECT_EQ(firstVertex[r], draw.ranges[r].baseVertex - draw.ranges[0].baseVertex);
    }
}

TEST_F(ParticleGeometryTest, WithoutNativeQuadsOneIndexJobWritesTheQuadPattern)
{
    const struct
    {
        bool nativeQuads;
        GfxPrimitiveType topology;
        unsigned instructions;
    } cases[] = {
        { false, kPrimitiveTriangles, 2 },
        { true, kPrimitiveQuads, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nativeQuads);
        GetGraphicsCaps().hasNativeQuads = c.nativeQuads;
        m_Device->batches.clear();
        ParticleSystem* system = nullptr;
        ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
        AddParticles(*system, 20000);
        Camera& camera = MakeOrthographicCamera(10.0f);
        ScheduleAndDraw({ &renderer }, camera);

        ASSERT_EQ(1u, m_Device->batches.size());
        const ParticleJobDevice::Batch& batch = m_Device->batches[0];
        EXPECT_EQ(c.topology, batch.topology);
        ASSERT_EQ(c.instructions, batch.instructions.size());
        EXPECT_EQ(52u, batch.instructions[0].vertexStride);
        EXPECT_EQ(80000u, batch.instructions[0].vertexCount);
        EXPECT_EQ(0u, batch.instructions[0].indexCount);
        if (c.nativeQuads)
            continue;
        EXPECT_EQ(1u, batch.instructions[1].vertexStride);
        EXPECT_EQ(0u, batch.instructions[1].vertexCount);
        EXPECT_EQ(98304u, batch.instructions[1].indexCount);
        const std::vector<uint16_t>& indices = m_Device->GetDraws().back().indices;
        ASSERT_GE(indices.size(), 6u);
        EXPECT_EQ(
            (std::vector<uint16_t> { 0, 1, 2, 0, 2, 3 }), std::vector<uint16_t>(indices.begin(), indices.begin() + 6));
    }
}

TEST_F(ParticleGeometryTest, ARendererDrawnAgainForTheSameCameraKeepsItsGeometry)
{
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    AddParticle(*system, Vector3f(0, 0, 5), 1.0f);
    Camera& camera = MakeOrthographicCamera(10.0f);

    ScheduleAndDraw({ &renderer }, camera);
    ScheduleAndDraw({ &renderer }, camera);
    EXPECT_EQ(2u, ScheduledInstructionCount()); // the particle job and the index job, once
    EXPECT_EQ(2u, m_Device->GetDraws().size());

    // Another view makes new geometry.
    m_Cameras->TransformOf(camera).SetPosition(Vector3f(1, 0, 0));
    camera.TransformChanged();
    ScheduleAndDraw({ &renderer }, camera);
    EXPECT_EQ(4u, ScheduledInstructionCount());
}

TEST_F(ParticleGeometryTest, NothingIsScheduledWithoutParticlesOrWithoutAMesh)
{
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    Camera& camera = MakeOrthographicCamera(10.0f);
    ScheduleAndDraw({ &renderer }, camera);
    EXPECT_EQ(0u, ScheduledInstructionCount());
    EXPECT_TRUE(m_Device->GetDraws().empty());

    AddParticle(*system, Vector3f(0, 0, 5), 1.0f);
    renderer.SetRenderMode(kSRMMesh);
    ScheduleAndDraw({ &renderer }, camera);
    EXPECT_EQ(0u, ScheduledInstructionCount());
    EXPECT_TRUE(m_Device->GetDraws().empty());
}

TEST_F(ParticleGeometryTest, ASystemDestroyedAfterSchedulingLeavesItsParticlesToTheJob)
{
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    AddParticle(*system, Vector3f(0, 0, 5), 1.0f, ColorRGBA32(1, 2, 3, 4));
    Camera& camera = MakeOrthographicCamera(10.0f);
    m_Device->holdJobs = true;
    std::vector<BaseRenderer*> list { &renderer };
    ParticleSystemGeometryJob::ScheduleJobs(list.data(), 1, &camera);
    ASSERT_EQ(1u, m_Device->batches.size());
    ParticleSystemGeometryJob* job = static_cast<ParticleSystemGeometryJob*>(m_Device->batches[0].instructions[0].data);
    ParticleSystemParticles* particles = job->particles;
    EXPECT_EQ(2, particles->shareCount);

    for (auto it = m_Components.begin(); it != m_Components.end(); ++it)
    {
        if (*it != system)
            continue;
        system->MainThreadCleanup();
        RemoveComponentFromGameObjectInternal(*system);
        Object::EraseObjectFromMap(system->GetInstanceID());
        VELTO_DELETE(system, kMemBaseObject);
        m_Components.erase(it);
        break;
    }
    EXPECT_EQ(1, particles->shareCount);
    const ParticleBillboardVertex* vertices = static_cast<const ParticleBillboardVertex*>(job->vertexData);
    // The job still reads the particles, then deletes them (the sanitizers see a leak or a reuse).
    m_Device->RunHeldJobs();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), vertices[k].color);
}
