#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/LegacyParticleQuads.h"
#include "Modules/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/ParticlesLegacy/LegacyParticlesTestSupport.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
class ParticleRendererTest : public LegacyParticlesTest
{
protected:
    void SetUp() override
    {
        LegacyParticlesTest::SetUp();
        InitializeBuiltinShaderParamNames();
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_Device.reset(new RecordingGfxDevice());
        SetGfxDevice(m_Device.get());
    }
    void TearDown() override
    {
        SetGfxDevice(m_PreviousDevice);
        m_Device.reset();
        LegacyParticlesTest::TearDown();
    }

    ParticleRenderer& MakeRendered(EllipsoidParticleEmitter*& emitterOut)
    {
        TestSceneNode& node = MakeNode();
        EllipsoidParticleEmitter& emitter = Attach<EllipsoidParticleEmitter>(node);
        emitter.AwakeFromLoad(kDefaultAwakeFromLoad);
        emitter.minEmission = emitter.maxEmission = 0.0f;
        emitterOut = &emitter;
        ParticleRenderer& renderer = Attach<ParticleRenderer>(node);
        renderer.AwakeFromLoad(kDefaultAwakeFromLoad);
        return renderer;
    }
    LegacyParticleVertex VertexOf(const RecordingGfxDevice::DrawCall& draw, unsigned index) const
    {
        const RecordingGfxDevice::Buffer* buffer
            = static_cast<const RecordingGfxDevice::Buffer*>(draw.streams[0].buffer);
        LegacyParticleVertex vertex;
        std::memcpy(&vertex, buffer->bytes.data() + (draw.ranges[0].baseVertex + index) * sizeof(LegacyParticleVertex),
            sizeof(vertex));
        return vertex;
    }

    std::unique_ptr<RecordingGfxDevice> m_Device;

private:
    GfxDevice* m_PreviousDevice = nullptr;
};

std::vector<Vector2f> FirstCornerUVs(const LegacyQuadSettings& settings, const std::vector<Particle>& particles)
{
    std::vector<LegacyParticleVertex> vertices(particles.size() * 4);
    WriteLegacyParticleQuads(settings, particles.data(), static_cast<unsigned>(particles.size()), vertices.data());
    std::vector<Vector2f> uvs;
    for (size_t i = 0; i < particles.size(); ++i)
        uvs.push_back(vertices[i * 4 + 3].uv);
    return uvs;
}
} // namespace

TEST_F(ParticleRendererTest, TilesMakeFramesLeftToRightFromTheTopRow)
{
    EllipsoidParticleEmitter* emitter;
    ParticleRenderer& renderer = MakeRendered(emitter);
    EXPECT_TRUE(renderer.GetUVFrames().empty());
    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);
    ASSERT_EQ(renderer.GetUVFrames().size(), 8u);
    for (unsigned i = 0; i < 8; ++i)
    {
        const Rectf& frame = renderer.GetUVFrames()[i];
        EXPECT_FLOAT_EQ(frame.x, 0.25f * (i % 4));
        EXPECT_FLOAT_EQ(frame.y, 0.5f - 0.5f * (i / 4));
        EXPECT_FLOAT_EQ(frame.width, 0.25f);
        EXPECT_FLOAT_EQ(frame.height, 0.5f);
    }

    renderer.SetUVAnimationXTile(0);
    EXPECT_EQ(renderer.GetUVAnimationXTile(), 1);
    renderer.SetUVAnimationCycles(-1.0f);
    EXPECT_EQ(renderer.GetUVAnimationCycles(), 0.0f);
    renderer.SetUVAnimationYTile(1);
    EXPECT_TRUE(renderer.GetUVFrames().empty());
    // A product beyond 32 bits leaves the whole texture rather than overflowing, and so does a grid
    // of more frames than the renderer keeps, with a warning; the largest it keeps is kept.
    ConsoleCapture console;
    renderer.SetUVAnimationXTile(70000);
    renderer.SetUVAnimationYTile(70000);
    EXPECT_TRUE(renderer.GetUVFrames().empty());
    renderer.SetUVAnimationXTile(1024);
    renderer.SetUVAnimationYTile(1025);
    EXPECT_TRUE(renderer.GetUVFrames().empty());
    EXPECT_TRUE(console.Contains(
        "Particle renderer UV animation of 1049600 frames is more than the 1048576 it can keep; the particles show "
        "the whole texture."));
    renderer.SetUVAnimationYTile(1024);
    EXPECT_EQ(renderer.GetUVFrames().size(), 1048576u);
}

TEST_F(ParticleRendererTest, TheFrameFollowsTheRemainingLifeAndTheCycles)
{
    EllipsoidParticleEmitter* emitter;
    ParticleRenderer& renderer = MakeRendered(emitter);
    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);
    LegacyQuadSettings settings;
    settings.frames = renderer.GetUVFrames().data();
    settings.frameCount = 8;
    std::vector<Particle> particles;
    for (float life : { 1.0f, 0.6f, 0.01f })
    {
        Particle particle = MakeParticle(Vector3f(0, 0, -5), life * 10.0f);
        particle.startEnergy = 10.0f;
        particles.push_back(particle);
    }
    const Rectf* frames = settings.frames;
    const struct
    {
        float cycles;
        int expected[3];
    } cases[] = { { 1.0f, { 0, 3, 7 } }, { 2.0f, { 0, 6, 7 } }, { 0.5f, { 0, 1, 3 } } };
    for (const auto& row : cases)
    {
        settings.cycles = row.cycles;
        const std::vector<Vector2f> uvs = FirstCornerUVs(settings, particles);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(uvs[i].x, frames[row.expected[i]].x) << row.cycles << " " << i;
            EXPECT_EQ(uvs[i].y, frames[row.expected[i]].y) << row.cycles << " " << i;
        }
    }
}

TEST_F(ParticleRendererTest, SortedModeOrdersTheEmittersParticlesFarthestFirst)
{
    ParticleArray particles(kMemTempAlloc);
    for (float depth : { -5.0f, -10.0f, -1.0f })
        particles.push_back(MakeParticle(Vector3f(0, 0, depth), 1.0f));
    SortLegacyParticlesByDepth(particles, Matrix4x4f::identity);
    EXPECT_EQ(particles[0].position.z, -10.0f);
    EXPECT_EQ(particles[1].position.z, -5.0f);
    EXPECT_EQ(particles[2].position.z, -1.0f);
}

TEST_F(ParticleRendererTest, SortedModeKeepsEqualDepthsInTheirOrderAndPutsDepthsThatAreNoNumberLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Depth, then the size that tells particles of one depth apart.
    const struct
    {
        float depth, size;
    } given[] = { { -1, 1 }, { nan, 2 }, { -3, 3 }, { -1, 4 }, { -3, 5 }, { nan, 6 }, { -2, 7 }, { -1, 8 } };
    const float expectedSizes[] = { 3, 5, 7, 1, 4, 8, 2, 6 };
    ParticleArray particles(kMemTempAlloc);
    for (const auto& particle : given)
        particles.push_back(MakeParticle(Vector3f(0, 0, particle.depth), 1.0f, particle.size));
    SortLegacyParticlesByDepth(particles, Matrix4x4f::identity);
    ASSERT_EQ(particles.size(), 8u);
    for (unsigned i = 0; i < particles.size(); ++i)
        EXPECT_EQ(particles[i].size, expectedSizes[i]) << i;
}

TEST_F(ParticleRendererTest, CornerFormulasOfTheModes)
{
    Particle particle = MakeParticle(Vector3f(1, 2, -4), 1.0f, 2.0f);
    const struct
    {
        int mode;
        Vector3f corner0, corner2;
    } cases[] = {
        { 0, Vector3f(0, 3, -4), Vector3f(2, 1, -4) },
        // No formula exists for mode 9: it draws as mode 0.
        { 9, Vector3f(0, 3, -4), Vector3f(2, 1, -4) },
        { -3, Vector3f(0, 3, -4), Vector3f(2, 1, -4) },
        // Flat in the horizontal plane: up is +z.
        { 4, Vector3f(0, 2, -3), Vector3f(2, 2, -5) },
    };
    for (const auto& row : cases)
    {
        LegacyQuadSettings settings;
        settings.mode = row.mode;
        LegacyParticleVertex vertices[4];
        WriteLegacyParticleQuads(settings, &particle, 1, vertices);
        EXPECT_EQ(vertices[0].position, row.corner0) << row.mode;
        EXPECT_EQ(vertices[2].position, row.corner2) << row.mode;
        EXPECT_EQ(vertices[0].normal, Vector3f(0, 0, 1));
        EXPECT_EQ(vertices[1].uv, Vector2f(1, 1));
    }

    // A stretched particle without speed draws a degenerate quad: head and tail coincide.
    LegacyQuadSettings stretched;
    stretched.mode = 3;
    LegacyParticleVertex vertices[4];
    WriteLegacyParticleQuads(stretched, &particle, 1, vertices);
    EXPECT_EQ(vertices[0].position, vertices[1].position);

    // A perspective view limits the size to a share of the view's width at the particle's depth.
    LegacyQuadSettings perspective;
    perspective.orthographic = false;
    perspective.sizeLimitScale = 0.125f;
    WriteLegacyParticleQuads(perspective, &particle, 1, vertices);
    EXPECT_FLOAT_EQ(vertices[1].position.x - vertices[0].position.x, 0.5f);
}

// Every corner carries the particle's colour, the forward normal and its corner of the texture or
// of the particle's sheet frame, in every mode and for the later particles of a draw too.
TEST_F(ParticleRendererTest, EveryCornerHoldsItsNormalColourAndTextureCorner)
{
    Particle particles[3];
    for (int i = 0; i < 3; ++i)
    {
        particles[i] = MakeParticle(Vector3f(float(i), 2, -4), 1.0f, 2.0f);
        particles[i].color = ColorRGBA32(uint8_t(10 + i), 0xff, 0x7f, uint8_t(0x80 + i));
        particles[i].velocity = Vector3f(1, 0, 0);
    }
    const Rectf frames[] = { Rectf(0.5f, 0.25f, 0.5f, 0.25f) };
    const Vector2f wholeCorners[4] = { Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0) };
    const Vector2f frameCorners[4]
        = { Vector2f(0.5f, 0.5f), Vector2f(1, 0.5f), Vector2f(1, 0.25f), Vector2f(0.5f, 0.25f) };
    for (int mode : { 0, 1, 3, 4 })
    {
        for (bool sheet : { false, true })
        {
            LegacyQuadSettings settings;
            settings.mode = mode;
            settings.velocityScale = 1.0f;
            settings.frames = sheet ? frames : nullptr;
            settings.frameCount = sheet ? 1 : 0;
            LegacyParticleVertex vertices[12];
            WriteLegacyParticleQuads(settings, particles, 3, vertices);
            const Vector2f* corners = sheet ? frameCorners : wholeCorners;
            for (int i = 0; i < 12; ++i)
            {
                const LegacyParticleVertex& vertex = vertices[i];
                EXPECT_EQ(vertex.normal, Vector3f(0, 0, 1)) << mode << " " << sheet << " " << i;
                EXPECT_EQ(vertex.color, particles[i / 4].color) << mode << " " << sheet << " " << i;
                EXPECT_EQ(vertex.uv, corners[i % 4]) << mode << " " << sheet << " " << i;
            }
        }
    }
}

TEST_F(ParticleRendererTest, ParticlesAreDrawnAsViewSpaceQuadsFromOneChunkWithIdentityMatrices)
{
    EllipsoidParticleEmitter* emitter;
    ParticleRenderer& renderer = MakeRendered(emitter);
    emitter->Emit(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 2.0f, 1.0f, ColorRGBA32(200, 10, 20, 255), 0.0f, 0.0f);
    emitter->Emit(Vector3f(4, 0, 0), Vector3f(0, 0, 0), 1.0f, 1.0f, ColorRGBA32(1, 2, 3, 4), 0.0f, 0.0f);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -10));
    m_Device->SetViewMatrix(view);
    renderer.SetRenderMode(7);

    renderer.Render(0, ChannelsOf((1u << kShaderChannelVertex) | (1u << kShaderChannelColor)));

    ASSERT_EQ(m_Device->GetDraws().size(), 1u);
    const RecordingGfxDevice::DrawCall& draw = m_Device->GetDraws()[0];
    EXPECT_EQ(draw.streams[0].stride, sizeof(LegacyParticleVertex));
    EXPECT_EQ(draw.indices, (std::vector<uint16_t> { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 }));
    const LegacyParticleVertex first = VertexOf(draw, 0);
    EXPECT_EQ(first.position, Vector3f(-1, 1, -10));
    EXPECT_EQ(first.color, ColorRGBA32(200, 10, 20, 255));
    EXPECT_EQ(first.uv, Vector2f(0, 1));
    EXPECT_EQ(VertexOf(draw, 6).position, Vector3f(4.5f, -0.5f, -10));
    // The device's view comes back after the draw.
    EXPECT_EQ(m_Device->GetViewMatrix().Get(2, 3), -10.0f);
}

TEST_F(ParticleRendererTest, VisibilityFollowsTheEmittersParticles)
{
    EllipsoidParticleEmitter* emitter;
    ParticleRenderer& renderer = MakeRendered(emitter);
    EXPECT_FALSE(renderer.GetVisible());
    emitter->Emit(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1.0f, 1.0f, ColorRGBA32(1, 2, 3, 4), 0.0f, 0.0f);
    RunFrame(0.1f);
    EXPECT_TRUE(renderer.IsInUpdateList());
    renderer.UpdateRenderer();
    EXPECT_TRUE(renderer.GetVisible());
    emitter->ClearParticles();
    renderer.UpdateRenderer();
    EXPECT_FALSE(renderer.GetVisible());
    renderer.Render(0, ChannelsOf(1u << kShaderChannelVertex));
    EXPECT_TRUE(m_Device->GetDraws().empty());
}
