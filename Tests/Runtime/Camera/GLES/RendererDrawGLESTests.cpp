// Each kind of renderer drawing through its own Render on the system's driver: a shape over the
// middle of a small screen in the material's colour, the corners left at the clear colour.
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The colour every renderer is drawn in.
const ColorRGBAf kRendererDrawColor(1.0f, 0.0f, 0.0f, 1.0f);

// Ribbons face a viewer ten units down -z from the origin, so they lie flat in the clip plane
// their points are given in.
bool RendererDrawFrontView(const Camera*, RendererCameraView& view)
{
    view.cameraToWorld.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    view.worldToCamera.SetTranslate(Vector3f(0.0f, 0.0f, 10.0f));
    return true;
}

// Renderers on game objects of a camera scene over the real device, drawn with identity
// matrices, so their shapes are given in clip space.
class RendererDrawGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_Material = MakeColorMaterial(objects);
        m_Material->SetColor(RavidoDev::FastPropertyName("_Color"), kRendererDrawColor);
        SetRendererCameraViewFunctions(&RendererDrawFrontView, nullptr);
    }
    void TearDownScene() override
    {
        SetRendererCameraViewFunctions(nullptr, nullptr);
        m_Scene.reset();
    }

public:
    // The kinds' makers, each returning its renderer ready to draw.

    // A mesh of two triangles over the middle half of the screen.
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

    BaseRenderer* MakeMeshRenderer()
    {
        MeshRenderer& renderer = m_Scene->Attach<MeshRenderer>(m_Scene->MakeGameObject("Mesh"));
        renderer.SetSharedMesh(PPtr<Mesh>(&MakeQuadMesh()));
        renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return &renderer;
    }

    // A ribbon half the screen high across its middle, built for the identity view.
    BaseRenderer* MakeLineRenderer()
    {
        LineRenderer& line = m_Scene->Attach<LineRenderer>(m_Scene->MakeGameObject("Line"));
        const Vector3f points[2] = { Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f) };
        line.SetUseWorldSpace(true);
        line.SetVertexCount(2);
        line.SetPositions(points, 2);
        line.SetWidth(1.0f, 1.0f);
        BaseRenderer* self = &line;
        LineRenderer::RendererCullingOutputReady(&self, 1, nullptr);
        return self;
    }

protected:
    // Clears the screen, sets the material's first pass and lets the renderer draw its first
    // subset with the channels the pass reads.
    void Draw(BaseRenderer& renderer)
    {
        GfxDevice& gles = GetGfxDevice();
        gles.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
        gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        gles.SetWorldMatrix(Matrix4x4f::identity);
        gles.SetViewMatrix(Matrix4x4f::identity);
        gles.SetProjectionMatrix(Matrix4x4f::identity);
        Shader* shader = m_Material->GetShader();
        ASSERT_NE(nullptr, shader);
        RavidoDev::IntShader& runtime = *shader->GetRuntimeShader();
        ShaderPassContext context;
        const ChannelAssigns* channels = m_Material->SetPassFast(
            runtime.GetActiveSubShader().GetPass(0), context, shader, runtime.GetActiveSubShaderIndex());
        ASSERT_NE(nullptr, channels);
        renderer.Render(0, *channels);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Velto::Material* m_Material = nullptr;
};

struct RendererKind
{
    const char* name;
    BaseRenderer* (RendererDrawGLESTest::*make)();
};
} // namespace

TEST_F(RendererDrawGLESTest, EachKindDrawsItsShapeInTheMaterialsColour)
{
    const RendererKind kinds[] = {
        { "mesh", &RendererDrawGLESTest::MakeMeshRenderer },
        { "line", &RendererDrawGLESTest::MakeLineRenderer },
    };
    const std::vector<uint8_t> drawn = { 255, 0, 0, 255 };
    const std::vector<uint8_t> cleared = { 0, 0, 0, 255 };
    for (const RendererKind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        BaseRenderer* renderer = (this->*kind.make)();
        ASSERT_NE(nullptr, renderer);
        Draw(*renderer);
        const int middle = kScreenSize / 2;
        EXPECT_TRUE(NearPixel(drawn, ReadMaterialPixel(GetGfxDevice(), middle, middle), 2));
        EXPECT_TRUE(NearPixel(cleared, ReadMaterialPixel(GetGfxDevice(), 1, 1), 2));
        EXPECT_TRUE(NearPixel(cleared, ReadMaterialPixel(GetGfxDevice(), kScreenSize - 2, kScreenSize - 2), 2));
    }
}
