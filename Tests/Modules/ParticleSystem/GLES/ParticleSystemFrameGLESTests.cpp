// Particles set from code drawn on the system's driver under an orthographic camera, in each
// render mode: every particle in its vertex colour at its place, the camera's clear colour between.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/RendererPassGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles/VertexColorFrameGLES.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Three particles a third of a unit wide, red, green and blue at x -0.5, 0 and 0.5, ten units in
// front of the frame's camera, which clears to (51, 102, 204).
class ParticleSystemFrameGLESTest : public VertexColorFrameGLESTest
{
protected:
    void SetUpScene() override
    {
        SetUpFrame(ColorRGBAf(0.2f, 0.4f, 0.8f, 1.0f));
        Velto::GameObject& holder = m_Scene->MakeGameObject("Particles");
        m_System = &m_Scene->Attach<ParticleSystem>(holder);
        m_System->SetSimulationSpace(1);
        m_Renderer = &m_Scene->Attach<ParticleSystemRenderer>(holder);
        m_Renderer->SetMeshReference(0, PPtr<Mesh>(&MakeQuadMesh()));
        m_Renderer->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }

    // A unit square in the xy plane, facing the camera, in two triangles.
    Mesh& MakeQuadMesh()
    {
        Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mesh);
        objects.push_back(mesh->GetInstanceID());
        const Vector3f corners[4] = { Vector3f(-0.5f, -0.5f, 0.0f), Vector3f(-0.5f, 0.5f, 0.0f),
            Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.5f, -0.5f, 0.0f) };
        static const uint16_t kIndices[] = { 0, 1, 2, 0, 2, 3 };
        EXPECT_TRUE(mesh->SetVertices(corners, 4));
        EXPECT_TRUE(mesh->SetIndices(kIndices, 6, 0, kPrimitiveTriangles));
        return *mesh;
    }

    // The particles as a script would set them; stretched ones move down the screen.
    void SetParticles(const Vector3f& velocity)
    {
        const ColorRGBA32 colours[3]
            = { ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255) };
        ParticleSystemParticle records[3] = {};
        for (int i = 0; i < 3; ++i)
        {
            records[i].position = Vector3f(-0.5f + 0.5f * i, 0.0f, 10.0f);
            records[i].velocity = velocity;
            records[i].size = 1.0f / 3.0f;
            records[i].color = colours[i];
            records[i].lifetime = records[i].startLifetime = 10.0f;
        }
        m_System->SetParticlesExternal(records, 3);
    }

    // A frame of its own: geometry made for this camera earlier in a frame would be kept.
    void Draw()
    {
        GetGfxDevice().SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        ShaderPassContext context;
        BeginFrame(context);
        BaseRenderer* renderer = m_Renderer;
        ParticleSystemGeometryJob::ScheduleJobs(&renderer, 1, m_Camera);
        RenderFirstSubsetWithFirstPass(*m_Renderer, *m_Material, context);
    }

    // The same frame drawn by the test: each particle's rectangle (its centre, half width and
    // half height in world units at the particles' depth) in its colour, through the material.
    std::vector<uint8_t> DrawReference(const std::vector<Vector4f>& rectangles)
    {
        GetGfxDevice().SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
        ShaderPassContext context;
        BeginFrame(context);
        GfxDevice& gles = GetGfxDevice();
        gles.SetWorldMatrix(Matrix4x4f::identity);
        Shader* shader = m_Material->GetShader();
        RavidoDev::IntShader& runtime = *shader->GetRuntimeShader();
        const ChannelAssigns* channels = m_Material->SetPassFast(
            runtime.GetActiveSubShader().GetPass(0), context, shader, runtime.GetActiveSubShaderIndex());
        EXPECT_NE(nullptr, channels);
        struct Vertex
        {
            Vector3f position;
            ColorRGBA32 color;
        };
        const ColorRGBA32 colours[3]
            = { ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255) };
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        for (size_t i = 0; i < rectangles.size(); ++i)
        {
            const Vector4f& r = rectangles[i];
            const uint16_t base = static_cast<uint16_t>(vertices.size());
            for (const Vector2f corner : { Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1), Vector2f(-1, -1) })
                vertices.push_back({ Vector3f(r.x + corner.x * r.z, r.y + corner.y * r.w, 10.0f), colours[i] });
            for (int k : { 0, 1, 2, 0, 2, 3 })
                indices.push_back(static_cast<uint16_t>(base + k));
        }
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = { 0, 0, kVertexFormatFloat, 3 };
        layout.channels[kShaderChannelColor] = { 0, 12, kVertexFormatColor, 4 };
        DynamicVBO& vbo = gles.GetDynamicVBO();
        DynamicVBOChunkHandle handle;
        const unsigned vertexCount = static_cast<unsigned>(vertices.size());
        const unsigned indexCount = static_cast<unsigned>(indices.size());
        EXPECT_TRUE(vbo.GetChunk(sizeof(Vertex), vertexCount, indexCount, kPrimitiveTriangles, &handle));
        memcpy(handle.vertexData, vertices.data(), vertices.size() * sizeof(Vertex));
        memcpy(handle.indexData, indices.data(), indices.size() * sizeof(uint16_t));
        vbo.ReleaseChunk(handle, vertexCount, indexCount);
        if (channels != nullptr)
            vbo.DrawChunk(handle, *channels, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor),
                gles.GetVertexDeclaration(layout), nullptr, 0);
        return ReadScreen();
    }

    static std::vector<uint8_t> ReadScreen()
    {
        std::vector<uint8_t> pixels(kScreenSize * kScreenSize * 4, 0);
        EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, kScreenSize, kScreenSize, pixels.data()));
        return pixels;
    }

    ParticleSystem* m_System = nullptr;
    ParticleSystemRenderer* m_Renderer = nullptr;
};
} // namespace

TEST_F(ParticleSystemFrameGLESTest, EachRenderModeShowsEveryParticleInItsColour)
{
    const struct
    {
        int mode;
        Vector3f velocity;
        // Where the quad's middle lies from the particle, in pixels up the screen.
        int rise;
    } modes[] = {
        { kSRMBillboard, Vector3f(0, 0, 0), 0 },
        // Moving down: the tail, two sizes long, reaches up from the particle.
        { kSRMStretch3D, Vector3f(0, -1, 0), 10 },
        { kSRMMesh, Vector3f(0, 0, 0), 0 },
    };
    const std::vector<uint8_t> clear = { 51, 102, 204, 255 };
    const std::vector<std::vector<uint8_t>> colours = { { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 } };
    const int middle = kScreenSize / 2;
    for (const auto& mode : modes)
    {
        SCOPED_TRACE(mode.mode);
        m_Renderer->SetRenderMode(mode.mode);
        SetParticles(mode.velocity);
        Draw();
        for (int i = 0; i < 3; ++i)
        {
            const int column = middle + (i - 1) * kScreenSize / 4;
            EXPECT_TRUE(NearPixel(colours[i], ReadMaterialPixel(GetGfxDevice(), column, middle + mode.rise), 1)) << i;
        }
        EXPECT_TRUE(NearPixel(clear, ReadMaterialPixel(GetGfxDevice(), middle - kScreenSize / 8, middle), 1));
        EXPECT_TRUE(NearPixel(clear, ReadMaterialPixel(GetGfxDevice(), middle + kScreenSize / 8, middle), 1));
        EXPECT_TRUE(NearPixel(clear, ReadMaterialPixel(GetGfxDevice(), middle, middle - kScreenSize / 4), 1));

        // The frame the test draws itself from the same rectangles matches within 1 everywhere.
        const std::vector<uint8_t> drawn = ReadScreen();
        const float half = 1.0f / 6.0f;
        const float rise = mode.mode == kSRMStretch3D ? 1.0f / 3.0f : 0.0f;
        std::vector<Vector4f> rectangles;
        for (int i = 0; i < 3; ++i)
            rectangles.push_back(Vector4f(-0.5f + 0.5f * i, rise, half, mode.mode == kSRMStretch3D ? rise : half));
        const std::vector<uint8_t> reference = DrawReference(rectangles);
        int differing = 0;
        for (size_t b = 0; b < drawn.size(); ++b)
            differing += std::abs(int(drawn[b]) - int(reference[b])) > 1 ? 1 : 0;
        EXPECT_EQ(0, differing);
    }
}
