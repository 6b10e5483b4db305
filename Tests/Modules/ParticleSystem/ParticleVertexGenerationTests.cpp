#include "Modules/ParticleSystem/ParticleSystemVertexGeneration.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Tests/Modules/ParticleSystem/ParticleGeometryTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Corner k's position spread along x and y: the drawn width and height of one quad.
Vector2f QuadExtent(const ParticleBillboardVertex* corners)
{
    float minX = corners[0].position.x, maxX = minX, minY = corners[0].position.y, maxY = minY;
    for (int k = 1; k < 4; ++k)
    {
        minX = std::min(minX, corners[k].position.x);
        maxX = std::max(maxX, corners[k].position.x);
        minY = std::min(minY, corners[k].position.y);
        maxY = std::max(maxY, corners[k].position.y);
    }
    return Vector2f(maxX - minX, maxY - minY);
}

class ParticleVertexGeneration : public ParticleGeometryTest
{
protected:
    static void SetSheet(ParticleSystem& system, int tilesX, int tilesY, float frame)
    {
        UVModule& sheet = system.GetUVModule();
        sheet.SetEnabled(true);
        sheet.tilesX = tilesX;
        sheet.tilesY = tilesY;
        sheet.frameOverTime.SetScalar(frame);
    }

    std::vector<ParticleBillboardVertex> DrawOne(ParticleSystemRenderer& renderer, Camera& camera)
    {
        ScheduleAndDraw({ &renderer }, camera);
        std::vector<ParticleBillboardVertex> corners;
        if (m_Device->GetDraws().empty())
            return corners;
        for (unsigned k = 0; k < 4; ++k)
            corners.push_back(DrawnVertex(k));
        return corners;
    }
};
} // namespace

TEST_F(ParticleVertexGeneration, SortModesOrderTheParticlesInPlace)
{
    const struct
    {
        int mode;
        float ages[3];
        float depths[3];
        float expected[3]; // the ages after sorting
    } cases[] = {
        { kSSMOldestInFront, { 10, 90, 50 }, { 5, 5, 5 }, { 10, 50, 90 } },
        { kSSMYoungestInFront, { 10, 90, 50 }, { 5, 5, 5 }, { 90, 50, 10 } },
        // Farthest in front of the camera first; behind it last.
        { kSSMByDistance, { 1, 2, 3 }, { 5, -3, 20 }, { 3, 1, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ParticleSystem* system = nullptr;
        ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
        renderer.SetSortMode(c.mode);
        for (int i = 0; i < 3; ++i)
            AddParticle(*system, Vector3f(0, 0, c.depths[i]), 1.0f, ColorRGBA32(255, 255, 255, 255), c.ages[i]);
        Camera& camera = MakeOrthographicCamera(10.0f);
        ScheduleAndDraw({ &renderer }, camera);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.expected[i], system->GetParticles().agePercent[i], 1e-4f);
    }
}

TEST_F(ParticleVertexGeneration, BillboardCornersAreFiftyTwoByteVerticesFacingTheCamera)
{
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    AddParticle(*system, Vector3f(1, 2, 5), 1.0f);
    Camera& camera = MakeOrthographicCamera(10.0f);
    const std::vector<ParticleBillboardVertex> corners = DrawOne(renderer, camera);
    ASSERT_EQ(4u, corners.size());
    EXPECT_EQ(52u, m_Device->GetDraws().back().streams[0].stride);

    const struct
    {
        Vector3f position;
        Vector2f uv;
    } expected[] = {
        { Vector3f(0.5f, 2.5f, 5), Vector2f(0, 1) },
        { Vector3f(1.5f, 2.5f, 5), Vector2f(1, 1) },
        { Vector3f(1.5f, 1.5f, 5), Vector2f(1, 0) },
        { Vector3f(0.5f, 1.5f, 5), Vector2f(0, 0) },
    };
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const ParticleBillboardVertex& v = corners[k];
        EXPECT_NEAR(expected[k].position.x, v.position.x, 1e-5f);
        EXPECT_NEAR(expected[k].position.y, v.position.y, 1e-5f);
        EXPECT_NEAR(expected[k].position.z, v.position.z, 1e-5f);
        EXPECT_EQ(expected[k].uv.x, v.uv.x);
        EXPECT_EQ(expected[k].uv.y, v.uv.y);
        EXPECT_EQ(expected[k].uv.x, v.tangent[0]);
        EXPECT_EQ(expected[k].uv.y, v.tangent[1]);
        EXPECT_EQ(0.0f, v.tangent[2]);
        EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), v.color);
        // Normal direction 1: flat, towards the camera (world -z).
        EXPECT_NEAR(0.0f, v.normal.x, 1e-5f);
        EXPECT_NEAR(-1.0f, v.normal.z, 1e-5f);
    }
}

TEST_F(ParticleVertexGeneration, DrawnSizesKeepToTheCamerasLimits)
{
    const struct
    {
        bool orthographic;
        float minimum;
        float size;
        float width;
    } cases[] = {
        // A view 10 wide: limits 0 and 5.
        { true, 0.0f, 1.0f, 1.0f },
        { true, 0.0f, 8.0f, 5.0f },
        // Depth -20 of far clip 100 and far width 200: limits 0 and 20, or 4 and 20.
        { false, 0.0f, 1.0f, 1.0f },
        { false, 0.1f, 1.0f, 4.0f },
        { false, 0.0f, 30.0f, 20.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.orthographic << " " << c.minimum << " " << c.size);
        ParticleSystem* system = nullptr;
        ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
        renderer.SetMinParticleSize(c.minimum);
        AddParticle(*system, Vector3f(0, 0, 20), c.size);
        Camera& camera = c.orthographic ? MakeOrthographicCamera(10.0f) : MakePerspectiveCamera(100.0f, 90.0f);
        ASSERT_NEAR(c.orthographic ? 10.0f : 200.0f, camera.CalculateFarPlaneWorldSpaceLength(), 1e-3f);
        m_Device->ClearCalls();
        const std::vector<ParticleBillboardVertex> corners = DrawOne(renderer, camera);
        ASSERT_EQ(4u, corners.size());
        const Vector2f extent = QuadExtent(corners.data());
        EXPECT_NEAR(c.width, extent.x, 1e-4f);
        EXPECT_NEAR(c.width, extent.y, 1e-4f);
    }
}

// Particles simulated in the emitter's space are drawn in the world: billboards are moved there
// by the job, meshes by the draw's matrix.
TEST_F(ParticleVertexGeneration, LocalSpaceParticlesFollowTheirEmitter)
{
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    system->SetSimulationSpace(0);
    NodeOf(*system).transform->SetPosition(Vector3f(2, 0, 0));
    AddParticle(*system, Vector3f(0, 1, 5), 1.0f);
    Camera& camera = MakeOrthographicCamera(10.0f);
    const std::vector<ParticleBillboardVertex> corners = DrawOne(renderer, camera);
    ASSERT_EQ(4u, corners.size());
    EXPECT_NEAR(1.5f, corners[0].position.x, 1e-5f);
    EXPECT_NEAR(1.5f, corners[0].position.y, 1e-5f);
    EXPECT_NEAR(5.0f, corners[0].position.z, 1e-5f);
    const Matrix4x4f& drawn = renderer.GetGeometry().drawMatrix;
    EXPECT_NEAR(2.0f, drawn.GetPosition().x, 1e-6f);
}

TEST_F(ParticleVertexGeneration, SheetFramesPickATileAndTheNextInTheTangent)
{
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    SetSheet(*system, 4, 4, 0.5f);
    AddParticle(*system, Vector3f(0, 0, 5), 1.0f);
    Camera& camera = MakeOrthographicCamera(10.0f);
    const std::vector<ParticleBillboardVertex> corners = DrawOne(renderer, camera);
    ASSERT_EQ(4u, corners.size());
    // Tile 8 is column 0 of row 2 (from the top); tile 9 is beside it.
    const Vector2f tile8[4] = { Vector2f(0, 0.5f), Vector2f(0.25f, 0.5f), Vector2f(0.25f, 0.25f), Vector2f(0, 0.25f) };
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(tile8[k].x, corners[k].uv.x);
        EXPECT_FLOAT_EQ(tile8[k].y, corners[k].uv.y);
        EXPECT_FLOAT_EQ(tile8[k].x + 0.25f, corners[k].tangent[0]);
        EXPECT_FLOAT_EQ(tile8[k].y, corners[k].tangent[1]);
        EXPECT_EQ(0.0f, corners[k].tangent[2]);
    }
}

// Counts stored from scripts are unchecked; a count of 0 would divide by zero for a tile's column.
TEST_F(ParticleVertexGeneration, SheetCountsOfZeroActAsOne)
{
    // The whole sheet (0) and one row of it (1): the row's height divides by the counts too.
    for (int animation : { 0, 1 })
    {
        SCOPED_TRACE(animation);
        ParticleSystem* system = nullptr;
        ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
        SetSheet(*system, 0, -3, 0.5f);
        system->GetUVModule().animationType = animation;
        system->GetUVModule().rowIndex = 5;
        int x = -1, y = -1;
        system->GetNumTiles(x, y);
        EXPECT_EQ(1, x);
        EXPECT_EQ(1, y);
        AddParticle(*system, Vector3f(0, 0, 5), 1.0f);
        Camera& camera = MakeOrthographicCamera(10.0f);
        const std::vector<ParticleBillboardVertex> corners = DrawOne(renderer, camera);
        ASSERT_EQ(4u, corners.size());
        EXPECT_FLOAT_EQ(0.0f, corners[0].uv.x);
        EXPECT_FLOAT_EQ(1.0f, corners[0].uv.y);
        EXPECT_FLOAT_EQ(0.5f, corners[0].tangent[2]);
    }
}

TEST_F(ParticleVertexGeneration, AStretchedParticleWithoutRelativeSpeedCollapsesToItsPosition)
{
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    renderer.SetRenderMode(kSRMStretch3D);
    AddParticle(*system, Vector3f(1, 2, 5), 1.0f);
    Camera& camera = MakeOrthographicCamera(10.0f);
    const std::vector<ParticleBillboardVertex> corners = DrawOne(renderer, camera);
    ASSERT_EQ(4u, corners.size());
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(1.0f, corners[k].position.x, 1e-5f);
        EXPECT_NEAR(2.0f, corners[k].position.y, 1e-5f);
        EXPECT_NEAR(5.0f, corners[k].position.z, 1e-5f);
    }
}

TEST_F(ParticleVertexGeneration, StretchedParticlesRunBackAlongTheirVelocity)
{
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    renderer.SetRenderMode(kSRMStretch3D);
    AddParticle(*system, Vector3f(0, 0, 5), 1.0f);
    system->GetParticles().velocity[0] = Vector3f(3, 0, 0);
    Camera& camera = MakeOrthographicCamera(10.0f);
    const std::vector<ParticleBillboardVertex> corners = DrawOne(renderer, camera);
    ASSERT_EQ(4u, corners.size());
    // Length scale 2 of size 1: the tail lies 2 behind the head; the width is the size.
    EXPECT_NEAR(0.0f, (corners[0].position.x + corners[3].position.x) * 0.5f, 1e-5f);
    EXPECT_NEAR(-2.0f, (corners[1].position.x + corners[2].position.x) * 0.5f, 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(corners[0].position.y - corners[3].position.y), 1e-5f);
}

TEST_F(ParticleVertexGeneration, FixedBillboardsLieOnTheirDiagonalsInTheirPlanes)
{
    const struct
    {
        int mode;
        int flatAxis; // the axis along which every corner keeps the particle's place
    } cases[] = {
        { kSRMBillboardFixedHorizontal, 1 },
        { kSRMBillboardFixedVertical, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ParticleSystem* system = nullptr;
        ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
        renderer.SetRenderMode(c.mode);
        const Vector3f centre(0, 0, 5);
        AddParticle(*system, centre, 1.0f);
        Camera& camera = MakeOrthographicCamera(10.0f);
        const std::vector<ParticleBillboardVertex> plain = DrawOne(renderer, camera);
        ASSERT_EQ(4u, plain.size());
        for (int k = 0; k < 4; ++k)
        {
            // Every corner lies at half the size from the centre, in the mode's plane.
            EXPECT_NEAR(0.5f, Magnitude(plain[k].position - centre), 1e-5f);
            EXPECT_NEAR(centre[c.flatAxis], plain[k].position[c.flatAxis], 1e-5f);
        }

        // A pivot moves the same quad (in the next frame: this one's geometry is kept).
        renderer.SetPivot(Vector3f(1, 0, 0));
        m_Device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        const std::vector<ParticleBillboardVertex> moved = DrawOne(renderer, camera);
        ASSERT_EQ(4u, moved.size());
        const Vector3f shift = moved[0].position - plain[0].position;
        EXPECT_NEAR(1.0f, Magnitude(shift), 1e-5f);
        for (int k = 1; k < 4; ++k)
            EXPECT_NEAR(0.0f, Magnitude(moved[k].position - plain[k].position - shift), 1e-5f);
    }
}

TEST_F(ParticleVertexGeneration, MeshParticlesCopyTheMeshWithSegmentRelativeIndices)
{
    RealMeshFactoryScope realMeshes;
    TestMeshes meshes;
    Mesh& mesh = meshes.Make();
    TestMeshes::FillPositions(mesh, 3);
    TestMeshes::SetIndices(mesh, { 0, 1, 2 });
    TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, 3);
    ParticleSystem* system = nullptr;
    ParticleSystemRenderer& renderer = MakeRenderedSystem(system);
    renderer.SetRenderMode(kSRMMesh);
    renderer.SetMeshReference(0, PPtr<Mesh>(mesh.GetInstanceID()));
    renderer.UpdateCachedMesh();
    AddParticle(*system, Vector3f(1, 2, 3), 2.0f, ColorRGBA32(255, 0, 0, 255));
    AddParticle(*system, Vector3f(0, 0, 10), 1.0f, ColorRGBA32(0, 255, 0, 255));
    Camera& camera = MakeOrthographicCamera(10.0f);
    ScheduleAndDraw({ &renderer }, camera);

    ASSERT_EQ(1u, m_Device->GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = m_Device->GetDraws()[0];
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 3, 4, 5 }), draw.indices);
    ASSERT_EQ(16u, draw.streams[0].stride);
    const RecordingGfxDevice::Buffer* buffer = static_cast<const RecordingGfxDevice::Buffer*>(draw.streams[0].buffer);
    const unsigned first = draw.ranges[0].baseVertex;
    // Mesh vertex v sits at (v, 2v, -v): scaled by the particle's size about its position.
    const struct
    {
        unsigned vertex;
        Vector3f position;
        ColorRGBA32 color;
    } cases[] = {
        { 0, Vector3f(1, 2, 3), ColorRGBA32(255, 0, 0, 255) },
        { 1, Vector3f(3, 6, 1), ColorRGBA32(255, 0, 0, 255) },
        { 5, Vector3f(2, 4, 8), ColorRGBA32(0, 255, 0, 255) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertex);
        Vector3f position;
        ColorRGBA32 color;
        const uint8_t* vertex = buffer->bytes.data() + (first + c.vertex) * 16;
        std::memcpy(&position, vertex, sizeof(position));
        std::memcpy(&color, vertex + 12, sizeof(color));
        EXPECT_NEAR(c.position.x, position.x, 1e-5f);
        EXPECT_NEAR(c.position.y, position.y, 1e-5f);
        EXPECT_NEAR(c.position.z, position.z, 1e-5f);
        EXPECT_EQ(c.color, color);
    }
    meshes.DestroyAll();
}

namespace
{
// A camera-facing frame whose limits bite: particles near the camera have no drawn size (a negative
// minimum), far ones are capped at the maximum; the emitter is scaled and moved, the camera turned.
ParticleSystemTempData LimitedFacingFrame()
{
    ParticleSystemTempData temp = {};
    temp.localToWorld = Matrix4x4f::identity;
    temp.localToWorld.Get(0, 1) = 0.25f;
    temp.localToWorld.Get(2, 0) = -0.5f;
    temp.localToWorld.Get(0, 3) = 3.0f;
    temp.localToWorld.Get(1, 3) = -2.0f;
    temp.localToCamera = temp.localToWorld;
    temp.localToCamera.Get(2, 3) = 4.0f;
    temp.cameraToWorld = Matrix4x4f::identity;
    temp.cameraToWorld.Get(0, 0) = temp.cameraToWorld.Get(1, 1) = 0.8f;
    temp.cameraToWorld.Get(0, 1) = 0.6f;
    temp.cameraToWorld.Get(1, 0) = -0.6f;
    temp.worldToCamera = Matrix4x4f::identity;
    temp.emitterRotation = Matrix4x4f::identity;
    temp.tilesX = temp.tilesY = 1;
    temp.orthographicSizeFactor[0] = -1.0f;
    temp.perspectiveSizeFactor[0] = 0.2f;
    temp.orthographicSizeFactor[1] = 2.0f;
    temp.perspectiveSizeFactor[1] = 0.1f;
    temp.cornerNormalWeight = 0.7f;
    temp.baseNormal = Vector3f(0.0f, 0.1f, -1.0f);
    temp.emitterScale = Vector3f(1.0f, 2.0f, 0.5f);
    return temp;
}

struct FacingParticle
{
    Vector3f position;
    float size;
    float rotation;
    ColorRGBA32 color;
};

std::vector<ParticleBillboardVertex> FacingCorners(const ParticleSystemTempData& temp,
    const ParticleSystemRendererData& renderer, const std::vector<FacingParticle>& rows)
{
    const unsigned count = static_cast<unsigned>(rows.size());
    ParticleSystemParticles particles;
    particles.array_resize(count);
    ParticleSystemParticlesTempData particlesTemp(count, false);
    for (unsigned i = 0; i < count; ++i)
    {
        particles.position[i] = rows[i].position;
        particles.rotation[i] = rows[i].rotation;
        particlesTemp.size[i] = rows[i].size;
        particlesTemp.color[i] = rows[i].color;
    }
    std::vector<ParticleBillboardVertex> corners(4 * count);
    GenerateBillboardParticles(temp, renderer, particles, particlesTemp, count, corners.data());
    return corners;
}
} // namespace

// A run of facing quads makes, particle for particle, the same corner bytes as each particle drawn
// alone: whatever groups the run takes its particles in, and the ones left over.
TEST(ParticleFacingQuads, ARunGivesEachParticleTheCornersItHasAlone)
{
    const ParticleSystemTempData temp = LimitedFacingFrame();
    ParticleSystemRendererData renderer = ParticleSystemRendererData();
    std::vector<FacingParticle> rows;
    for (int i = 0; i < 11; ++i)
        rows.push_back({ Vector3f(0.5f * float(i) - 2.0f, float(i % 3), 3.0f * float(i) - 9.0f),
            i % 4 == 0 ? 0.0f : 0.4f * float(i * i), 0.7f * float(i) - 3.0f,
            ColorRGBA32(static_cast<std::uint8_t>(20 * i), 255, static_cast<std::uint8_t>(255 - 20 * i), 128) });
    const std::vector<ParticleBillboardVertex> run = FacingCorners(temp, renderer, rows);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const std::vector<ParticleBillboardVertex> alone = FacingCorners(temp, renderer, { rows[i] });
        EXPECT_EQ(0, std::memcmp(alone.data(), run.data() + 4 * i, 4 * sizeof(ParticleBillboardVertex))) << i;
    }
}
