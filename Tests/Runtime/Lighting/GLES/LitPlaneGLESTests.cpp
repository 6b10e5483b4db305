// The forward lighting set-up on the system's driver: a plane drawn by a base pass under a
// directional light and an additive pass of a point light, both under linear fog from the render
// settings, all values reaching the shaders through the engine's built-in parameters.
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/PerObjectLights.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/Lighting/GLES/ScreenPlaneGLES.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The fog coordinate runs along x, 0 at the left edge to 20 at the right, so the frame shows the
// fog's ramp; the plane faces -z.
const char* const kLitPlaneVertex = "#ifdef VERTEX\n"
                                    "attribute highp vec4 _glesVertex;\n"
                                    "uniform highp mat4 glstate_matrix_mvp;\n"
                                    "varying highp vec3 xlv_POSITION;\n"
                                    "void main() {\n"
                                    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                    "  xlv_POSITION = _glesVertex.xyz;\n"
                                    "}\n"
                                    "#endif\n";
const char* const kLitPlaneFogFactor = "uniform highp vec4 velto_FogParams;\n"
                                       "highp float FogFactor() {\n"
                                       "  return clamp((xlv_POSITION.x + 1.0) * 10.0 * velto_FogParams.z"
                                       " + velto_FogParams.w, 0.0, 1.0);\n"
                                       "}\n";

ShaderDataWriter::StoredShader MakeLitPlaneShader(const char* name, const std::string& state, const char* body)
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = std::string(kLitPlaneVertex) + "#ifdef FRAGMENT\nvarying highp vec3 xlv_POSITION;\n"
        + kLitPlaneFogFactor + "uniform highp vec4 _LightColor0;\n" + body + "#endif\n";
    entry.bindings = { { 0, 0 } };
    const std::string text = std::string("Shader \"") + name + "\" { SubShader { "
        + BuiltinShaders::BuiltinPassText(state) + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader(name, text, entry);
}

// The main light's Lambert term, fogged towards the fog colour.
const char* const kBaseBody = "uniform highp vec4 _WorldSpaceLightPos0;\n"
                              "uniform highp vec4 velto_FogColor;\n"
                              "void main() {\n"
                              "  highp float lambert = max(dot(vec3(0.0, 0.0, -1.0), _WorldSpaceLightPos0.xyz), 0.0);\n"
                              "  highp vec3 lit = _LightColor0.rgb * lambert;\n"
                              "  gl_FragColor = vec4(mix(velto_FogColor.rgb, lit, FogFactor()), 1.0);\n"
                              "}\n";
// The additive light's falloff in its own space (1 at the light, 0 at its range) over a floor of a
// quarter of its colour, so only the scissor keeps the pass off the rest of the plane; fogged to
// black.
const char* const kAddBody = "uniform highp mat4 _LightMatrix0;\n"
                             "void main() {\n"
                             "  highp vec3 toLight = (_LightMatrix0 * vec4(xlv_POSITION, 1.0)).xyz;\n"
                             "  highp float falloff = clamp(1.0 - dot(toLight, toLight), 0.0, 1.0);\n"
                             "  gl_FragColor = vec4(_LightColor0.rgb * (falloff + 0.25) * FogFactor(), 1.0);\n"
                             "}\n";

// A lighting module of the test's own (unless one runs), render settings with linear fog from 12
// to 20 in blue, and a view over the clip cube (world, view and projection identity).
class LitPlaneGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_BaseMaterial = MakeStoredShaderMaterial(
            MakeLitPlaneShader("Test/LitPlaneBase", "ZTest LEqual ZWrite On", kBaseBody), objects);
        m_AddMaterial = MakeStoredShaderMaterial(
            MakeLitPlaneShader("Test/LitPlaneAdd", "ZTest LEqual ZWrite Off Blend One One", kAddBody), objects);
        m_OwnLighting = GetLightingServices() == nullptr;
        InitializeLightingModule();
        m_Settings = VELTO_NEW(RenderSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Settings);
        m_Settings->Reset();
        m_Settings->SetUseFog(true);
        m_Settings->SetFogMode(RenderSettings::kFogModeLinear);
        m_Settings->SetLinearFogStart(12.0f);
        m_Settings->SetLinearFogEnd(20.0f);
        m_Settings->SetFogColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        m_Settings->ApplyFogParams();

        Plane planes[6];
        ExtractProjectionPlanes(Matrix4x4f::identity, planes);
        SetCullingPlanes(m_Culling, planes, 6);
        m_Culling.cullingMask = 0xFFFFFFFFu;
        m_ShadowCull.cameraWorldToClip = Matrix4x4f::identity;
        m_ShadowCull.viewDir = Vector3f(0.0f, 0.0f, 1.0f);
        m_ShadowCull.projectionNear = -1.0f;
        m_ShadowCull.projectionFar = 1.0f;
    }
    void TearDownScene() override
    {
        m_Lights.clear();
        // Fog off puts the built-in fog values and keywords back to their defaults.
        m_Settings->SetUseFog(false);
        m_Settings->ApplyFogParams();
        DestroySingleObject(m_Settings);
        if (m_OwnLighting)
            CleanupLightingModule();
        m_Scene.reset();
    }

    RuntimeLight& AddLight(LightType type, const Vector3f& position, const ColorRGBAf& color, float intensity)
    {
        m_Lights.emplace_back(new RuntimeLight(type));
        RuntimeLight& light = *m_Lights.back();
        Matrix4x4f placement = Matrix4x4f::identity;
        placement.SetPosition(position);
        light.SetTransform(placement);
        light.SetColor(color);
        light.SetIntensity(intensity);
        light.SetEnabled(true);
        return light;
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Velto::Material* m_BaseMaterial = nullptr;
    Velto::Material* m_AddMaterial = nullptr;
    RenderSettings* m_Settings = nullptr;
    bool m_OwnLighting = false;
    std::vector<std::unique_ptr<RuntimeLight>> m_Lights;
    SceneCullingParameters m_Culling;
    ShadowCullData m_ShadowCull;
};
} // namespace

TEST_F(LitPlaneGLESTest, ADirectionalAndAPointLightLightThePlaneUnderLinearFog)
{
    AddLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0.5f);
    RuntimeLight& point = AddLight(kLightPoint, Vector3f(-0.5f, 0.0f, -0.2f), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    point.GetWritableData().m_Range = 0.6f;
    point.GetWritableData().m_RenderMode = kLightRenderModeImportant;
    MeshRenderer& plane = MakeScreenPlaneRenderer(*m_Scene, objects, m_BaseMaterial);

    // The forward path's selection for the plane: the directional light as the main light, the
    // point light as its one additive light.
    ActiveLights active;
    CullLights(m_Culling, m_ShadowCull, active);
    VisibleNode node = {};
    node.renderer = &plane;
    node.transform.worldAABB = node.transform.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.01f));
    dynamic_array<CulledLight> culled(kMemTempAlloc);
    dynamic_array<uint32_t> offsets(kMemTempAlloc);
    CullAllPerObjectLights(0, &node, 1, active, culled, offsets);
    ASSERT_EQ(2u, offsets.size());
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    FindForwardLightsParams params;
    params.maxPixelLights = 2;
    params.ambientSH.SetZero();
    FindForwardLightsForObject(buffer, culled.data(), static_cast<int>(offsets[1]), active, node, params);
    const ForwardLightsBlock& block = *reinterpret_cast<const ForwardLightsBlock*>(buffer.data());
    ASSERT_NE(nullptr, block.mainLight);
    ASSERT_EQ(1, block.addLightCount);

    GfxDevice& gles = GetGfxDevice();
    gles.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
    gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    ShaderPassContext context;
    SetupForwardBaseLights(block, context);
    DrawScreenPlane(plane, *m_BaseMaterial, context);
    // The additive pass keeps to the light's rectangle on screen, as the forward loop's scissor does.
    const ActiveLight& added = *block.GetLights()[0];
    ASSERT_LT(added.screenRect.width * added.screenRect.height, 0.5f);
    SetupForwardAddLight(*added.light, 1.0f, context);
    gles.SetScissorRect(RectT<int>(static_cast<int>(added.screenRect.x * kScreenSize),
        static_cast<int>(added.screenRect.y * kScreenSize), static_cast<int>(added.screenRect.width * kScreenSize),
        static_cast<int>(added.screenRect.height * kScreenSize)));
    DrawScreenPlane(plane, *m_AddMaterial, context);
    gles.DisableScissor();
    active.Release();

    // Pixel columns: 16 is x = -0.5 (under the point light), 44 is x = 0.39 (fog factor about
    // 0.76), 62 is x = 0.95 (almost all fog). Rows 4 and 60 lie outside the point light's
    // rectangle; (30, 49) inside it but beyond its reach.
    const std::vector<uint8_t> unlitByPoint = ReadMaterialPixel(gles, 16, 4);
    const std::vector<uint8_t> underPoint = ReadMaterialPixel(gles, 16, kScreenSize / 2);
    const std::vector<uint8_t> partlyFogged = ReadMaterialPixel(gles, 44, 60);
    const std::vector<uint8_t> fogged = ReadMaterialPixel(gles, 62, 4);
    // The directional light alone, unfogged: an even grey.
    EXPECT_GT(unlitByPoint[0], 60);
    EXPECT_TRUE(NearPixel({ unlitByPoint[0], unlitByPoint[0], unlitByPoint[0], 255 }, unlitByPoint, 2));
    EXPECT_TRUE(NearPixel(unlitByPoint, ReadMaterialPixel(gles, 16, 60), 2));
    // The point light adds red only; beyond its reach inside its rectangle only the pass's floor.
    const std::vector<uint8_t> beyondReach = ReadMaterialPixel(gles, 30, 49);
    EXPECT_GT(beyondReach[0], unlitByPoint[0] + 40);
    EXPECT_LT(beyondReach[0], underPoint[0]);
    EXPECT_GT(underPoint[0], unlitByPoint[0] + 60);
    EXPECT_TRUE(NearPixel({ underPoint[0], unlitByPoint[1], unlitByPoint[2], 255 }, underPoint, 3));
    // The fog ramps from the lit grey to blue.
    EXPECT_TRUE(NearPixel({ 0, 0, 255, 255 }, fogged, 40));
    EXPECT_LT(partlyFogged[0], unlitByPoint[0]);
    EXPECT_GT(partlyFogged[0], fogged[0]);
    EXPECT_GT(partlyFogged[2], unlitByPoint[2]);
    EXPECT_LT(partlyFogged[2], fogged[2]);
}
