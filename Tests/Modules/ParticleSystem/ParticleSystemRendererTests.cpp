#include "Modules/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

// The view these tests draw for: the camera's right is world -z and its up world +y, as for a
// camera turned a quarter about y, so quads facing it lie in a plane of constant x.
bool QuarterTurnedView(const Camera*, RendererCameraView& view)
{
    view.cameraToWorld = Matrix4x4f::identity;
    view.cameraToWorld.Get(0, 0) = 0.0f;
    view.cameraToWorld.Get(2, 0) = -1.0f;
    view.cameraToWorld.Get(0, 2) = 1.0f;
    view.cameraToWorld.Get(2, 2) = 0.0f;
    InvertMatrix4x4_General3D(view.cameraToWorld.GetPtr(), view.worldToCamera.GetPtr());
    return true;
}

struct QuadVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

class ParticleSystemRendererDraw : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        InitializeBuiltinShaderParamNames();
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_Device.reset(new RecordingGfxDevice());
        SetGfxDevice(m_Device.get());
        SetRendererCameraViewFunctions(&QuarterTurnedView, nullptr);
    }
    void TearDown() override
    {
        SetRendererCameraViewFunctions(nullptr, nullptr);
        SetGfxDevice(m_PreviousDevice);
        m_Device.reset();
        ParticleSystemTest::TearDown();
    }

    static void AddParticle(ParticleSystem& system, const Vector3f& position, float size, float rotation)
    {
        ParticleSystemParticle record = {};
        record.position = position;
        record.size = size;
        record.rotation.z = rotation;
        record.color = ColorRGBA32(10, 20, 30, 40);
        record.startLifetime = record.lifetime = 10.0f;
        system.GetParticles().AddParticles(&record, 1, Vector3f(0, 0, 0));
    }

    QuadVertex VertexOf(const RecordingGfxDevice::DrawCall& draw, unsigned index) const
    {
        const RecordingGfxDevice::Buffer* buffer
            = static_cast<const RecordingGfxDevice::Buffer*>(draw.streams[0].buffer);
        QuadVertex vertex;
        std::memcpy(
            &vertex, buffer->bytes.data() + (draw.ranges[0].baseVertex + index) * sizeof(QuadVertex), sizeof(vertex));
        return vertex;
    }

    std::unique_ptr<RecordingGfxDevice> m_Device;

private:
    GfxDevice* m_PreviousDevice = nullptr;
};

} // namespace

TEST_F(ParticleSystemRendererDraw, LiveParticlesAreDrawnAsCameraFacingQuadsFromOneChunk)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    MakeQuiet(system);
    system.SetSimulationSpace(1);
    system.Play();
    const float quarter = 1.57079633f;
    AddParticle(system, Vector3f(3, 0, 0), 2.0f, 0.0f);
    AddParticle(system, Vector3f(0, 1, 0), 1.0f, quarter);
    RunFrame(0.02f);
    ASSERT_EQ(2u, system.GetParticleCount());

    renderer.Render(
        0, ChannelsOf((1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0)));

    ASSERT_EQ(1u, m_Device->GetDraws().size());
    const RecordingGfxDevice::DrawCall& draw = m_Device->GetDraws()[0];
    EXPECT_EQ(sizeof(QuadVertex), draw.streams[0].stride);
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 }), draw.indices);

    // The first quad spans its size along the camera's right (world -z) and up; corner 0 is the
    // camera's lower left, so world +z.
    const struct
    {
        unsigned vertex;
        Vector3f position;
        Vector2f uv;
    } cases[] = {
        { 0, Vector3f(3, -1, 1), Vector2f(0, 0) },
        { 1, Vector3f(3, -1, -1), Vector2f(1, 0) },
        { 2, Vector3f(3, 1, -1), Vector2f(1, 1) },
        { 3, Vector3f(3, 1, 1), Vector2f(0, 1) },
        // The second, turned a quarter, has its right along the camera's up.
        { 4, Vector3f(0, 0.5f, -0.5f), Vector2f(0, 0) },
        { 5, Vector3f(0, 1.5f, -0.5f), Vector2f(1, 0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertex);
        const QuadVertex vertex = VertexOf(draw, c.vertex);
        EXPECT_NEAR(c.position.x, vertex.position.x, 1e-5f);
        EXPECT_NEAR(c.position.y, vertex.position.y, 1e-5f);
        EXPECT_NEAR(c.position.z, vertex.position.z, 1e-5f);
        EXPECT_EQ(c.uv.x, vertex.uv.x);
        EXPECT_EQ(c.uv.y, vertex.uv.y);
        EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), vertex.color);
    }
}

TEST_F(ParticleSystemRendererDraw, NothingIsDrawnWithoutParticlesOrWithoutAView)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    MakeQuiet(system);
    system.Play();
    RunFrame(0.02f);
    const ChannelAssigns channels = ChannelsOf(1u << kShaderChannelVertex);
    renderer.Render(0, channels);
    EXPECT_TRUE(m_Device->GetDraws().empty());

    AddParticle(system, Vector3f(0, 0, 0), 1.0f, 0.0f);
    RunFrame(0.02f);
    SetRendererCameraViewFunctions(nullptr, nullptr);
    renderer.Render(0, channels);
    EXPECT_TRUE(m_Device->GetDraws().empty());
}
