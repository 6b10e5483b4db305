#include "Runtime/Camera/Batching/BuiltinInstanceParams.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RendererProbes.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Textures/Cubemap.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "Tests/Runtime/Lighting/LightingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace
{
// What a draw saw of the per-object probe values.
struct ProbeValuesAtDraw
{
    Vector4f shAr;
    Vector4f shC;
    Vector4f cube0BoxMin;
    Vector4f cube0BoxMax;
    Vector4f cube1BoxMin;
    TextureID cube0 = 0;
    TextureID cube1 = 0;
};

// A loop renderer that notes the device's probe values each time it draws.
class ProbeCaptureRenderer : public LoopTestRenderer
{
public:
    ProbeCaptureRenderer(std::vector<std::string>& log, const char* name, std::vector<ProbeValuesAtDraw>& seen)
        : LoopTestRenderer(log, name)
        , m_Seen(seen)
    {
    }
    void Render(int subsetIndex, const ChannelAssigns& channels) override
    {
        LoopTestRenderer::Render(subsetIndex, channels);
        const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        ProbeValuesAtDraw seen;
        seen.shAr = values.GetVectorParam(kInstanceVecSHAr);
        seen.shC = values.GetVectorParam(kInstanceVecSHC);
        seen.cube0BoxMin = values.GetVectorParam(kInstanceVecSpecCube0BoxMin);
        seen.cube0BoxMax = values.GetVectorParam(kInstanceVecSpecCube0BoxMax);
        seen.cube1BoxMin = values.GetVectorParam(kInstanceVecSpecCube1BoxMin);
        seen.cube0 = values.GetTexEnvParam(kInstanceTexEnvSpecCube0).textureID;
        seen.cube1 = values.GetTexEnvParam(kInstanceTexEnvSpecCube1).textureID;
        m_Seen.push_back(seen);
    }

private:
    std::vector<ProbeValuesAtDraw>& m_Seen;
};

// The lighting module's services over the builder's light probes and a reflection probe manager,
// drawing base passes on the recording device.
class ForwardProbesTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        m_OwnsReflectionProbes = GetReflectionProbesPtr() == nullptr;
        if (m_OwnsReflectionProbes)
            ReflectionProbes::InitializeClass();
        m_Lighting.reset(new LightingTestScope());
        m_LightProbes.reset(new LightProbesTestScope());
        m_Shader = MakeLoopShader(LoopTestPass("ForwardBase"));
        m_Material = MakeLoopMaterial(m_Shader);
    }

    void TearDown() override
    {
        for (ReflectionProbe* probe : m_Probes)
            if (GetReflectionProbes().IsActiveProbe(probe))
                probe->RemoveFromManager();
        GetReflectionProbes().UpdateSampleData();
        for (Object* texture : m_Textures)
            DestroySingleObject(texture);
        m_LightProbes.reset();
        m_Lighting.reset();
        RenderLoopTest::TearDown();
        if (m_OwnsReflectionProbes)
            ReflectionProbes::CleanupClass();
    }

    ProbeCaptureRenderer& MakeCapture(const char* name, int lightProbeUsage, int reflectionUsage)
    {
        ProbeCaptureRenderer* renderer = new ProbeCaptureRenderer(m_Log, name, m_Seen[name]);
        m_Renderers.emplace_back(renderer);
        renderer->materials.push_back(PPtr<Velto::Material>(m_Material));
        renderer->SetUseLightProbes(lightProbeUsage);
        renderer->SetReflectionProbeUsage(reflectionUsage);
        return *renderer;
    }

    // A listed cube probe with the full box size, reflecting the cubemap.
    ReflectionProbe& MakeReflectionProbe(const Vector3f& position, const Vector3f& boxSize, Cubemap& cubemap)
    {
        Velto::GameObject& gameObject = m_Scene->MakeGameObject("Probe");
        gameObject.QueryComponentTransform()->SetPosition(position);
        ReflectionProbe& probe = m_Scene->Attach<ReflectionProbe>(gameObject);
        probe.SetBoxSize(boxSize);
        // Joining an active game object lists it already.
        if (!GetReflectionProbes().IsActiveProbe(&probe))
            probe.AddToManager();
        m_Probes.push_back(&probe);
        GetReflectionProbes().UpdateSampleData();
        GetReflectionProbes().ForceProbeToUseTexture(&probe, &cubemap);
        return probe;
    }

    Cubemap& MakeCubemap()
    {
        Cubemap* cubemap = VELTO_NEW(Cubemap, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(cubemap);
        m_Textures.push_back(cubemap);
        return *cubemap;
    }

    const ProbeValuesAtDraw& SeenBy(const char* name)
    {
        const std::vector<ProbeValuesAtDraw>& seen = m_Seen[name];
        EXPECT_EQ(1u, seen.size()) << name;
        static const ProbeValuesAtDraw s_None {};
        return seen.empty() ? s_None : seen.back();
    }

    std::unique_ptr<LightingTestScope> m_Lighting;
    std::unique_ptr<LightProbesTestScope> m_LightProbes;
    std::vector<ReflectionProbe*> m_Probes;
    std::vector<Object*> m_Textures;
    std::map<std::string, std::vector<ProbeValuesAtDraw>> m_Seen;
    Shader* m_Shader = nullptr;
    Velto::Material* m_Material = nullptr;
    bool m_OwnsReflectionProbes = false;
};
} // namespace

TEST_F(ForwardProbesTest, ProbeLitRenderersTakeTheirCellsBlendAndKeepTheCellForTheNextLookup)
{
    // Both points lie at the centres of their cells: each of the four probes weighs a quarter.
    ProbeCaptureRenderer& inFirstCell = MakeCapture("first", kLightProbeUsageBlendProbes, 0);
    ProbeCaptureRenderer& inSecondCell = MakeCapture("second", kLightProbeUsageBlendProbes, 0);
    ProbeCaptureRenderer& ambientLit = MakeCapture("ambient", kLightProbeUsageOff, 0);
    ProbeCaptureRenderer& lightmapped = MakeCapture("lightmapped", kLightProbeUsageBlendProbes, 0);
    lightmapped.SetLightmapIndexIntNoDirty(0, kStaticLightmap);
    AddVisible(inFirstCell, Vector3f(0.25f, 0.25f, 0.25f));
    AddVisible(inSecondCell, Vector3f(0.5f, 0.5f, 0.5f));
    AddVisible(ambientLit, Vector3f(0.25f, 0.25f, 0.25f));
    AddVisible(lightmapped, Vector3f(0.25f, 0.25f, 0.25f));
    RenderFrame();

    const SphericalHarmonicsL2& ambient = GetLightingServices()->GetAmbientProbe();
    EXPECT_FLOAT_EQ(0.25f * (1 + 2 + 3 + 4), SeenBy("first").shAr.w) << "probes 0 to 3";
    EXPECT_FLOAT_EQ(0.25f * (2 + 3 + 4 + 5), SeenBy("second").shAr.w) << "probes 1 to 4";
    EXPECT_FLOAT_EQ(1.0f, SeenBy("second").shC.w);
    EXPECT_FLOAT_EQ(ambient.sh[0] - ambient.sh[6], SeenBy("ambient").shAr.w) << "no probes: the ambient probe";
    EXPECT_FLOAT_EQ(ambient.sh[0] - ambient.sh[6], SeenBy("lightmapped").shAr.w)
        << "a lightmapped renderer takes no probes";
    EXPECT_EQ(0, inFirstCell.GetLightProbeIndex());
    EXPECT_EQ(1, inSecondCell.GetLightProbeIndex()) << "the walk from cell 0 ended in cell 1";
    EXPECT_EQ(-1, ambientLit.GetLightProbeIndex());
}

TEST_F(ForwardProbesTest, AnAnchorStandsForTheRendererAndTheProbeIndexUsageTakesOneProbe)
{
    Velto::GameObject& anchor = m_Scene->MakeGameObject("Anchor");
    anchor.QueryComponentTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0.5f));
    ProbeCaptureRenderer& anchored = MakeCapture("anchored", kLightProbeUsageBlendProbes, 0);
    anchored.SetProbeAnchor(PPtr<Velto::Transform>(anchor.QueryComponentTransform()));
    ProbeCaptureRenderer& single = MakeCapture("single", kLightProbeUsageProbeIndex, 0);
    single.SetLightProbeIndex(3);
    AddVisible(anchored, Vector3f(0.25f, 0.25f, 0.25f));
    AddVisible(single, Vector3f(0.25f, 0.25f, 0.25f));
    RenderFrame();
    EXPECT_FLOAT_EQ(0.25f * (2 + 3 + 4 + 5), SeenBy("anchored").shAr.w) << "the anchor lies in cell 1";
    EXPECT_FLOAT_EQ(4.0f, SeenBy("single").shAr.w) << "probe 3 as it is";
    EXPECT_EQ(3, single.GetLightProbeIndex());
}

TEST_F(ForwardProbesTest, WithoutProbeDataProbeLitRenderersFallBackToTheAmbientProbe)
{
    m_LightProbes.reset();
    ProbeCaptureRenderer& renderer = MakeCapture("lit", kLightProbeUsageBlendProbes, 0);
    AddVisible(renderer, Vector3f(0.25f, 0.25f, 0.25f));
    RenderFrame();
    const SphericalHarmonicsL2& ambient = GetLightingServices()->GetAmbientProbe();
    EXPECT_FLOAT_EQ(ambient.sh[0] - ambient.sh[6], SeenBy("lit").shAr.w);
}

TEST_F(ForwardProbesTest, EachRendererReflectsTheProbesItsBoundsSelectAndOthersTheDefault)
{
    Cubemap& cubemap = MakeCubemap();
    MakeReflectionProbe(Vector3f(0, 0, 10), Vector3f(4, 4, 4), cubemap);
    ProbeCaptureRenderer& inside = MakeCapture("inside", kLightProbeUsageOff, kReflectionProbeUsageBlendProbes);
    ProbeCaptureRenderer& outside = MakeCapture("outside", kLightProbeUsageOff, kReflectionProbeUsageBlendProbes);
    ProbeCaptureRenderer& off = MakeCapture("off", kLightProbeUsageOff, kReflectionProbeUsageOff);
    AddVisible(inside, Vector3f(0, 0, 10));
    AddVisible(outside, Vector3f(50, 0, 10));
    AddVisible(off, Vector3f(0, 0, 10));
    RenderFrame();

    const ReflectionSample& fallback = GetReflectionProbes().GetDefaultSample();
    const ProbeValuesAtDraw& reflected = SeenBy("inside");
    EXPECT_EQ(cubemap.GetTextureID(), reflected.cube0);
    EXPECT_EQ(Vector4f(-2, -2, 8, 1), reflected.cube0BoxMin) << "the probe's box, blend 1 in w";
    EXPECT_EQ(Vector4f(2, 2, 12, 1), reflected.cube0BoxMax);
    EXPECT_EQ(fallback.entries[1].textureID, reflected.cube1) << "the second entry is the default's";
    EXPECT_TRUE(std::isinf(reflected.cube1BoxMin.x));
    EXPECT_EQ(1.0f, reflected.cube1BoxMin.w);
    for (const char* name : { "outside", "off" })
    {
        const ProbeValuesAtDraw& plain = SeenBy(name);
        EXPECT_EQ(fallback.entries[0].textureID, plain.cube0) << name;
        EXPECT_TRUE(std::isinf(plain.cube0BoxMin.x)) << name << ": the default's infinite box";
        EXPECT_EQ(0.0f, plain.cube0BoxMin.w) << name << ": the default blends nothing";
    }
}

TEST_F(ForwardProbesTest, AnUnchangedReflectionKeepsTheRunOpen)
{
    Cubemap& cubemap = MakeCubemap();
    MakeReflectionProbe(Vector3f(0, 0, 10), Vector3f(20, 20, 20), cubemap);
    ProbeCaptureRenderer& a = MakeCapture("a", kLightProbeUsageOff, kReflectionProbeUsageSimple);
    ProbeCaptureRenderer& b = MakeCapture("b", kLightProbeUsageOff, kReflectionProbeUsageSimple);
    ProbeCaptureRenderer& c = MakeCapture("c", kLightProbeUsageOff, kReflectionProbeUsageOff);
    for (ProbeCaptureRenderer* renderer : { &a, &b, &c })
        renderer->allowsBatching = true;
    AddVisible(a, Vector3f(0, 0, 9));
    AddVisible(b, Vector3f(0, 0, 10));
    AddVisible(c, Vector3f(0, 0, 11));
    RenderFrame();
    // One probe used alone gives both the same sample; the default breaks the run.
    const std::vector<std::string> expected = { "a:run2", "c:0" };
    EXPECT_EQ(expected, m_Log);
}
