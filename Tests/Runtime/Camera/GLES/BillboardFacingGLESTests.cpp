// A billboard drawn after a camera's render set-up on the system's driver turns its face to that
// camera, from whichever side the camera looks.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/RendererPassGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The colour shader's pass for billboard vertices that spreads each shape across the view's
// billboard tangent, as billboard shaders do: a billboard the camera does not face would show
// only its edge.
ShaderDataWriter::StoredShader MakeFacingBillboardShader()
{
    const std::string text = "Shader \"Test/BillboardFacing\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                             "SubShader { Pass { Cull Off ZTest Always ZWrite Off "
                             "Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } "
                             "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } } } Fallback Off }";
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code
        = "#ifdef VERTEX\n"
          "attribute highp vec4 _glesVertex;\n"
          "attribute highp vec4 _glesMultiTexCoord0;\n"
          "attribute highp vec4 _glesMultiTexCoord1;\n"
          "uniform highp mat4 glstate_matrix_mvp;\n"
          "uniform highp vec4 velto_BillboardSize;\n"
          "uniform highp vec4 velto_BillboardTangent;\n"
          "void main() {\n"
          "  highp vec2 corner = _glesMultiTexCoord0.xy;\n"
          "  highp vec3 across = velto_BillboardTangent.xyz * (corner.x * velto_BillboardSize.x * "
          "_glesMultiTexCoord1.x);\n"
          "  highp float up = (velto_BillboardSize.z + corner.y * velto_BillboardSize.y) * _glesMultiTexCoord1.y;\n"
          "  gl_Position = glstate_matrix_mvp * (_glesVertex + vec4(across.x, across.y + up, across.z, 0.0));\n"
          "}\n"
          "#endif\n"
          "#ifdef FRAGMENT\n"
          "uniform lowp vec4 _Color;\n"
          "void main() {\n"
          "  gl_FragColor = _Color;\n"
          "}\n"
          "#endif\n";
    entry.bindings = { { 0, 0 }, { 3, 4 }, { 4, 5 } };
    return ShaderDataWriter::MakeStoredShader(
        "BillboardFacing", text, { ShaderDataWriter::WriteGpuProgramEntry(entry) });
}

// A unit square billboard standing on its centre at the origin, and an orthographic camera two
// units high ten units away from it.
class BillboardFacingGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_Material = MakeStoredShaderMaterial(MakeFacingBillboardShader(), objects);
        m_Material->SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));

        BillboardAsset* asset = VELTO_NEW(BillboardAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(asset);
        objects.push_back(asset->GetInstanceID());
        asset->Reset();
        asset->SetWidth(1.0f);
        asset->SetHeight(1.0f);
        asset->SetBottom(-0.5f);
        const Vector2f corners[4]
            = { Vector2f(-0.5f, 0.0f), Vector2f(-0.5f, 1.0f), Vector2f(0.5f, 1.0f), Vector2f(0.5f, 0.0f) };
        static const uint16_t kIndices[] = { 0, 1, 2, 0, 2, 3 };
        asset->SetVertices(corners, 4);
        asset->SetIndices(kIndices, 6);
        m_Billboard = &m_Scene->Attach<BillboardRenderer>(m_Scene->MakeGameObject("Tree"));
        m_Billboard->SetBillboard(PPtr<BillboardAsset>(asset));
        m_Billboard->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        m_Camera = &m_Scene->MakeCamera("Main");
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(1.0f);
    }
    void TearDownScene() override { m_Scene.reset(); }

    // The camera turned by the yaw about the vertical, looking at the origin; its render set-up,
    // then the billboard in the material's first pass.
    void DrawSeenFrom(float yawDegrees)
    {
        const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), yawDegrees * kDeg2Rad);
        const Vector3f forward = RotateVectorByQuat(turn, Vector3f(0.0f, 0.0f, 1.0f));
        m_Scene->TransformOf(*m_Camera).SetPositionAndRotation(forward * -10.0f, turn);
        GfxDevice& gles = GetGfxDevice();
        ShaderPassContext context;
        m_Camera->SetupRender(context, Camera::kRenderFlagSetRenderTarget);
        gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        gles.SetWorldMatrix(Matrix4x4f::identity);
        RenderFirstSubsetWithFirstPass(*m_Billboard, *m_Material, context);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Velto::Material* m_Material = nullptr;
    BillboardRenderer* m_Billboard = nullptr;
    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(BillboardFacingGLESTest, FromEverySideTheBillboardShowsItsWholeWidthToTheCamera)
{
    const std::vector<uint8_t> drawn = { 255, 0, 0, 255 };
    const std::vector<uint8_t> cleared = { 0, 0, 0, 255 };
    const int middle = kScreenSize / 2;
    // The square covers the middle half of the screen: a quarter of the screen's width each way.
    const int inside = kScreenSize * 3 / 16;
    for (float yaw : { 0.0f, 45.0f, 90.0f, 180.0f, 270.0f })
    {
        SCOPED_TRACE(yaw);
        DrawSeenFrom(yaw);
        EXPECT_TRUE(NearPixel(drawn, ReadMaterialPixel(GetGfxDevice(), middle, middle), 1));
        EXPECT_TRUE(NearPixel(drawn, ReadMaterialPixel(GetGfxDevice(), middle - inside, middle), 1));
        EXPECT_TRUE(NearPixel(drawn, ReadMaterialPixel(GetGfxDevice(), middle + inside, middle), 1));
        EXPECT_TRUE(NearPixel(cleared, ReadMaterialPixel(GetGfxDevice(), 2, middle), 1));
        EXPECT_TRUE(NearPixel(cleared, ReadMaterialPixel(GetGfxDevice(), middle, kScreenSize - 3), 1));
    }
}

// The test's registry is fresh while the engine keeps the keyword index it looked up first, so the
// keyword shows as the one bit that the quality level's setting adds.
TEST_F(BillboardFacingGLESTest, TheRenderSetUpTurnsBillboardsToTheCameraPositionOnlyWhenTheQualityLevelSaysSo)
{
    Object* previous = GetManagerPtrFromContext(kQualitySettings);
    SetManagerPtrInContext(kQualitySettings, nullptr);
    ShaderPassContext withoutSettings;
    m_Camera->SetupRender(withoutSettings, 0);

    QualitySettings* quality = VELTO_NEW(QualitySettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(quality);
    objects.push_back(quality->GetInstanceID());
    quality->Reset();
    SetManagerPtrInContext(kQualitySettings, quality);
    quality->SetBillboardsFaceCameraPosition(true);
    ShaderPassContext facing;
    m_Camera->SetupRender(facing, 0);
    quality->SetBillboardsFaceCameraPosition(false);
    // A context that had the keyword on loses it.
    ShaderPassContext turnedBack;
    turnedBack.keywords = facing.keywords;
    m_Camera->SetupRender(turnedBack, 0);
    SetManagerPtrInContext(kQualitySettings, previous);

    EXPECT_TRUE(withoutSettings.keywords == turnedBack.keywords);
    EXPECT_EQ(withoutSettings.keywords.CountEnabled() + 1, facing.keywords.CountEnabled());
}
