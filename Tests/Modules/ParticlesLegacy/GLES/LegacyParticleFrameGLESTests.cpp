// Legacy particles set by script drawn on the system's driver under an orthographic camera: each
// particle's quad in its vertex colour, the camera's clear colour between them.
#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/RendererPassGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles/VertexColorFrameGLES.h"

#include <memory>
#include <vector>

namespace
{
// Three particles a third of a unit wide, red, green and blue at x -0.5, 0 and 0.5, seen by the
// frame's camera, which clears to dark grey.
class LegacyParticleFrameGLESTest : public VertexColorFrameGLESTest
{
protected:
    void SetUpScene() override
    {
        SetUpFrame(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        Velto::GameObject& holder = m_Scene->MakeGameObject("Particles");
        m_Emitter = &m_Scene->Attach<EllipsoidParticleEmitter>(holder);
        m_Emitter->SetEmit(false);
        m_Renderer = &m_Scene->Attach<ParticleRenderer>(holder);
        m_Renderer->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const ColorRGBAf colours[3] = { ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1) };
        std::vector<SimpleParticle> particles(3);
        for (int i = 0; i < 3; ++i)
        {
            particles[i] = SimpleParticle();
            particles[i].position = Vector3f(-0.5f + 0.5f * i, 0.0f, 0.0f);
            particles[i].size = 0.3f;
            particles[i].energy = particles[i].startEnergy = 10.0f;
            particles[i].color = colours[i];
        }
        m_Emitter->WriteParticles(particles.data(), 3);
    }

    void Draw(const Vector3f& cameraPosition, const Quaternionf& cameraRotation)
    {
        m_Scene->TransformOf(*m_Camera).SetPositionAndRotation(cameraPosition, cameraRotation);
        ShaderPassContext context;
        BeginFrame(context);
        GetGfxDevice().SetWorldMatrix(Matrix4x4f::identity);
        RenderFirstSubsetWithFirstPass(*m_Renderer, *m_Material, context);
    }

    EllipsoidParticleEmitter* m_Emitter = nullptr;
    ParticleRenderer* m_Renderer = nullptr;
};
} // namespace

TEST_F(LegacyParticleFrameGLESTest, BillboardsAndHorizontalQuadsShowEachParticleInItsColour)
{
    const struct
    {
        int mode;
        Vector3f position;
        Quaternionf rotation;
    } views[] = {
        // Facing the camera, which looks along +z from ten units back.
        { 0, Vector3f(0, 0, -10), Quaternionf::identity() },
        // Lying in the horizontal plane, seen from ten units above.
        { 4, Vector3f(0, 10, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), 3.1415927f / 2.0f) },
    };
    const std::vector<uint8_t> clear = { 51, 51, 51, 255 };
    const std::vector<std::vector<uint8_t>> colours = { { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 } };
    const int middle = kScreenSize / 2;
    for (const auto& view : views)
    {
        SCOPED_TRACE(view.mode);
        m_Renderer->SetRenderMode(view.mode);
        Draw(view.position, view.rotation);
        for (int i = 0; i < 3; ++i)
        {
            const int column = middle + (i - 1) * kScreenSize / 4;
            EXPECT_TRUE(NearPixel(colours[i], ReadMaterialPixel(GetGfxDevice(), column, middle), 1)) << i;
        }
        EXPECT_TRUE(NearPixel(clear, ReadMaterialPixel(GetGfxDevice(), middle - kScreenSize / 8, middle), 1));
        EXPECT_TRUE(NearPixel(clear, ReadMaterialPixel(GetGfxDevice(), middle + kScreenSize / 8, middle), 1));
        EXPECT_TRUE(NearPixel(clear, ReadMaterialPixel(GetGfxDevice(), middle, middle + kScreenSize / 8), 1));
    }
}
