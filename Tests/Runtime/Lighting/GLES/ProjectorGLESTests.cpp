// A projector drawing on the system's driver: a flat colour over the part of a plane inside its
// frustum, the rest of the plane left as it was drawn.
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/Lighting/GLES/ScreenPlaneGLES.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <memory>
#include <vector>

namespace
{
// Red where the projector's texture coordinates fall inside [0, 1], nothing elsewhere.
ShaderDataWriter::StoredShader MakeFlatProjectorShader()
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "uniform highp mat4 _Projector;\n"
                 "varying highp vec4 xlv_TEXCOORD0;\n"
                 "void main() {\n"
                 "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                 "  xlv_TEXCOORD0 = _Projector * _glesVertex;\n"
                 "}\n"
                 "#endif\n"
                 "#ifdef FRAGMENT\n"
                 "varying highp vec4 xlv_TEXCOORD0;\n"
                 "void main() {\n"
                 "  highp vec2 uv = xlv_TEXCOORD0.xy / xlv_TEXCOORD0.w;\n"
                 "  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) discard;\n"
                 "  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n"
                 "}\n"
                 "#endif\n";
    entry.bindings = { { 0, 0 } };
    const std::string text = "Shader \"Test/FlatProjector\" { SubShader { "
        + BuiltinShaders::BuiltinPassText("ZTest LEqual ZWrite Off") + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader("Test-FlatProjector", text, entry);
}

// A plane over the whole screen (identity matrices: world is clip space) in grey, and an
// orthographic projector five units behind it over x and y in [-0.5, 0.5].
class ProjectorGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_Camera = &m_Scene->MakeCamera("projector camera");
        m_PlaneMaterial = MakeColorMaterial(objects);
        m_PlaneMaterial->SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        m_ProjectorMaterial = MakeStoredShaderMaterial(MakeFlatProjectorShader(), objects);
    }
    void TearDownScene() override { m_Scene.reset(); }

    MeshRenderer& MakePlane() { return MakeScreenPlaneRenderer(*m_Scene, objects, m_PlaneMaterial); }

    std::unique_ptr<CameraTestScene> m_Scene;
    Camera* m_Camera = nullptr;
    Velto::Material* m_PlaneMaterial = nullptr;
    Velto::Material* m_ProjectorMaterial = nullptr;
};
} // namespace

TEST_F(ProjectorGLESTest, AFlatColourProjectorColoursOnlyThePlanePixelsInsideItsFrustum)
{
    MeshRenderer& plane = MakePlane();
    Velto::GameObject& holder = m_Scene->MakeGameObject("Projector");
    holder.QueryComponentTransform()->SetPosition(Vector3f(0.0f, 0.0f, -5.0f));
    Projector& projector = m_Scene->Attach<Projector>(holder);
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(0.5f);
    projector.SetNearClipPlane(1.0f);
    projector.SetFarClipPlane(11.0f);
    projector.SetMaterial(m_ProjectorMaterial);

    GfxDevice& gles = GetGfxDevice();
    gles.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
    gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    ShaderPassContext context;
    DrawScreenPlane(plane, *m_PlaneMaterial, context);

    CullResults cull;
    VisibleNode node = {};
    node.transform = plane.GetTransformInfo();
    node.renderer = &plane;
    cull.nodes.push_back(node);
    static_cast<Renderable&>(projector).RenderRenderable(*m_Camera, &cull, context);

    const int middle = kScreenSize / 2;
    EXPECT_TRUE(NearPixel({ 255, 0, 0, 255 }, ReadMaterialPixel(gles, middle, middle), 2));
    EXPECT_TRUE(NearPixel({ 255, 0, 0, 255 }, ReadMaterialPixel(gles, middle + 12, middle - 12), 2));
    // Outside the frustum the plane keeps its own colour.
    EXPECT_TRUE(NearPixel({ 128, 128, 128, 255 }, ReadMaterialPixel(gles, 4, middle), 2));
    EXPECT_TRUE(NearPixel({ 128, 128, 128, 255 }, ReadMaterialPixel(gles, middle, kScreenSize - 4), 2));
}
