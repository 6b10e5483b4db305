// Light probes on the system's driver: a plane's forward lights are found as the forward loop
// finds them, and the constant terms of the spherical harmonics the object ends up with reach
// the shader through the engine's built-in parameters.
#include "Runtime/Camera/Batching/ApplyBuiltinInstanceProperty.h"
#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/PerObjectLights.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Lighting/RendererProbes.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/Lighting/GLES/ScreenPlaneGLES.h"
#include "Tests/Runtime/Lighting/LightProbesTestScope.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Shows the constant terms of the three channels, the red one over 5 so the test probes' values
// (1 to 5) stay inside the frame's range.
ShaderDataWriter::StoredShader MakeProbeConstantShader()
{
    const ShaderDataWriter::GpuProgramEntry entry
        = BuiltinShaders::MakeGlslEntry("gl_FragColor = vec4(velto_SHAr.w * 0.2, velto_SHAg.w, velto_SHAb.w, 1.0);",
            false, "uniform highp vec4 velto_SHAr;\nuniform highp vec4 velto_SHAg;\nuniform highp vec4 velto_SHAb;\n");
    const char* const name = "Test/ProbeConstant";
    const std::string text = std::string("Shader \"") + name + "\" { SubShader { "
        + BuiltinShaders::BuiltinPassText("ZTest Always ZWrite Off") + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader(name, text, entry);
}

// The test probes in the lightmap settings and a lighting module of the test's own (unless one
// runs).
class ProbeLitPlaneGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_Material = MakeStoredShaderMaterial(MakeProbeConstantShader(), objects);
        m_OwnLighting = GetLightingServices() == nullptr;
        InitializeLightingModule();
        m_Probes.reset(new LightProbesTestScope());
    }
    void TearDownScene() override
    {
        m_Probes.reset();
        if (m_OwnLighting)
            CleanupLightingModule();
        m_Scene.reset();
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    std::unique_ptr<LightProbesTestScope> m_Probes;
    Velto::Material* m_Material = nullptr;
    bool m_OwnLighting = false;
};
} // namespace

TEST_F(ProbeLitPlaneGLESTest, TheShaderSeesTheProbesOfTheObjectsCellOrTheAmbientProbe)
{
    struct Case
    {
        const char* what;
        int usage;
        Vector3f centre;
        std::vector<uint8_t> expected;
    };
    // Cell centres weigh each of their four probes a quarter: probes 0 to 3 give 2.5, 1 to 4
    // give 3.5; the ambient probe is green only.
    const Case cases[] = {
        { "first cell", kLightProbeUsageBlendProbes, Vector3f(0.25f, 0.25f, 0.25f), { 128, 0, 0, 255 } },
        { "second cell", kLightProbeUsageBlendProbes, Vector3f(0.5f, 0.5f, 0.5f), { 179, 0, 0, 255 } },
        { "probe 3 alone", kLightProbeUsageProbeIndex, Vector3f(0.25f, 0.25f, 0.25f), { 204, 0, 0, 255 } },
        { "no probes", kLightProbeUsageOff, Vector3f(0.25f, 0.25f, 0.25f), { 0, 153, 0, 255 } },
    };
    MeshRenderer& plane = MakeScreenPlaneRenderer(*m_Scene, objects, m_Material);
    GfxDevice& gles = GetGfxDevice();
    gles.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
    ActiveLights noLights;
    FindForwardLightsParams params;
    params.flags = FindForwardLightsParams::kProbeTetrahedraAvailable | FindForwardLightsParams::kProbesBaked;
    params.ambientSH.SetZero();
    params.ambientSH.sh[9] = 0.6f;
    for (const Case& c : cases)
    {
        plane.SetUseLightProbes(c.usage);
        plane.SetLightProbeIndex(c.usage == kLightProbeUsageProbeIndex ? 3 : -1);
        VisibleNode node = {};
        node.renderer = &plane;
        node.transform.worldAABB = node.transform.localAABB = AABB(c.centre, Vector3f(0.1f, 0.1f, 0.1f));
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        FindForwardLightsForObject(buffer, nullptr, 0, noLights, node, params);
        const ForwardLightsBlock& block = *reinterpret_cast<const ForwardLightsBlock*>(buffer.data());

        ApplyBuiltinInstanceProperty applier;
        applier.Init(gles);
        SetSHConstants(applier, block.sh);
        applier.Flush();
        gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        ShaderPassContext context;
        DrawScreenPlane(plane, *m_Material, context);
        EXPECT_TRUE(NearPixel(c.expected, ReadMaterialPixel(gles, kScreenSize / 2, kScreenSize / 2), 2)) << c.what;
    }
    plane.SetUseLightProbes(kLightProbeUsageOff);
}
