#include "Runtime/Camera/Batching/BuiltinInstanceParams.h"
#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Records/ReflectionSample.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
std::vector<int> MaterialIndices(const dynamic_array<RenderObjectData>& list)
{
    std::vector<int> indices;
    for (const RenderObjectData& entry : list)
        indices.push_back(entry.materialIndex);
    return indices;
}

std::vector<std::string> ExpectedLines(std::initializer_list<const char*> lines)
{
    return std::vector<std::string>(lines.begin(), lines.end());
}

int s_SkyboxDraws = 0;
std::vector<int> s_CameraEvents;

void RecordCameraEvent(int eventID)
{
    s_CameraEvents.push_back(eventID);
}
int s_SkyboxMaterialStandIn = 0;

void* SkyboxMaterialStandIn(const Camera&)
{
    return &s_SkyboxMaterialStandIn;
}

void CountSkybox(Camera&, void*)
{
    ++s_SkyboxDraws;
}

// Writes its runs into the shared log as "renderable", registered at a queue while it lives.
class LoggingRenderable : public Renderable
{
public:
    LoggingRenderable(std::vector<std::string>& log, int queue)
        : m_Log(log)
    {
        GetRenderManager().AddCameraRenderable(this, queue);
    }
    ~LoggingRenderable() override { GetRenderManager().RemoveCameraRenderable(this); }
    void RenderRenderable(Camera&) override { m_Log.push_back("renderable"); }

private:
    std::vector<std::string>& m_Log;
};

// The camera road's hooks for one test, with a counted skybox.
class ScopedSkyboxHooks
{
public:
    ScopedSkyboxHooks()
        : m_Saved(Camera::GetRoadHooks())
    {
        Camera::RoadHooks hooks = m_Saved;
        hooks.getSkyboxMaterial = &SkyboxMaterialStandIn;
        hooks.renderSkybox = &CountSkybox;
        Camera::SetRoadHooks(hooks);
    }
    ~ScopedSkyboxHooks() { Camera::SetRoadHooks(m_Saved); }

private:
    Camera::RoadHooks m_Saved;
};
} // namespace

TEST_F(RenderLoopTest, EachMaterialSlotBecomesAnEntryOfTheListItsQueueChoosesWhateverTheShaderSays)
{
    Shader* transparentShader = MakeLoopShader(LoopTestPass(""), "Tags { \"Queue\"=\"Transparent\" }");
    Shader* opaqueShader = MakeLoopShader(LoopTestPass(""));
    LoopTestRenderer& mixed = MakeRenderer("mixed",
        { MakeLoopMaterial(transparentShader, 2500), MakeLoopMaterial(opaqueShader, 2501),
            MakeLoopMaterial(transparentShader) });
    LoopTestRenderer& three = MakeRenderer(
        "three", { MakeLoopMaterial(opaqueShader), MakeLoopMaterial(opaqueShader), MakeLoopMaterial(opaqueShader) });
    AddVisible(mixed, Vector3f(0, 0, 5));
    AddVisible(three, Vector3f(0, 0, 6));
    RenderFrame();

    RenderLoop& loop = m_Camera->GetRenderLoop();
    const dynamic_array<RenderObjectData>& opaque = loop.GetOpaqueObjects();
    const dynamic_array<RenderObjectData>& transparent = loop.GetTransparentObjects();
    ASSERT_EQ(4u, opaque.size());
    EXPECT_EQ(std::vector<int>({ 0, 0, 1, 2 }), MaterialIndices(opaque));
    EXPECT_EQ(2500, opaque[0].queue) << "custom queue 2500 is opaque";
    EXPECT_EQ(&three, opaque[3].visibleNode->renderer);
    ASSERT_EQ(2u, transparent.size());
    EXPECT_EQ(2501, transparent[0].queue) << "custom queue 2501 is transparent";
    EXPECT_EQ(3000, transparent[1].queue) << "the shader's own queue";
    EXPECT_EQ(2, transparent[1].materialIndex);
}

TEST_F(RenderLoopTest, AShadowsOnlyRendererContributesNothing)
{
    LoopTestRenderer& caster = MakeRenderer("caster", { MakeLoopMaterial(MakeLoopShader(LoopTestPass(""))) });
    caster.SetShadowCastingMode(kShadowCastingShadowsOnly);
    AddVisible(caster, Vector3f(0, 0, 5));
    RenderFrame();
    EXPECT_TRUE(m_Camera->GetRenderLoop().GetOpaqueObjects().empty());
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(RenderLoopTest, UnsupportedPathsLogOncePerFrameAndStillDrawTheSkyboxAndTheTransparentList)
{
    ScopedSkyboxHooks skybox;
    m_Camera->SetClearFlags(Camera::kSkybox);
    Shader* shader = MakeLoopShader(LoopTestPass(""));
    AddVisible(MakeRenderer("opaque", { MakeLoopMaterial(shader, 2000) }), Vector3f(0, 0, 5));
    AddVisible(MakeRenderer("transparent", { MakeLoopMaterial(shader, 3000) }), Vector3f(0, 0, 5));

    struct Row
    {
        int path;
        const char* message;
    };
    const Row rows[] = { { kRenderingPathPrePass, "Pre-pass rendering loop should never happen on this platform!" },
        { kRenderingPathDeferred, "Deferred rendering loop should never happen on this platform!" } };
    for (const Row& row : rows)
    {
        s_SkyboxDraws = 0;
        m_Log.clear();
        ConsoleCapture console;
        RenderFrame(row.path);
        EXPECT_EQ(1, console.Count(row.message)) << row.path;
        EXPECT_EQ(ExpectedLines({ "transparent:0" }), m_Log) << row.path;
        EXPECT_EQ(1, s_SkyboxDraws) << row.path;
    }
    m_Log.clear();
    RenderFrame(kRenderingPathForward);
    EXPECT_EQ(ExpectedLines({ "opaque:0", "transparent:0" }), m_Log);
}

TEST_F(RenderLoopTest, TheTransparencySortModeChoosesBetweenViewDepthAndSquaredDistance)
{
    LoopTestRenderer& renderer = MakeRenderer("r", { MakeLoopMaterial(MakeLoopShader(LoopTestPass("")), 3000) });
    const Vector3f position(1, 2, 5);
    AddVisible(renderer, position);
    m_Camera->SetOrthographic(true);
    const float z = m_Camera->GetWorldToCameraMatrix().MultiplyPoint3(position).z;
    struct Row
    {
        int sortMode;
        float expected;
    };
    const Row rows[] = { { 0, z }, { 2, z }, { 1, -SqrMagnitude(position - m_Camera->GetPosition()) } };
    for (const Row& row : rows)
    {
        m_Camera->SetTransparencySortMode(row.sortMode);
        RenderFrame();
        const dynamic_array<RenderObjectData>& list = m_Camera->GetRenderLoop().GetTransparentObjects();
        ASSERT_EQ(1u, list.size());
        EXPECT_FLOAT_EQ(row.expected, list[0].sortDistance) << row.sortMode;
        EXPECT_FLOAT_EQ(-z, list[0].viewDepth);
    }
}

TEST_F(RenderLoopTest, TheCurrentActiveSlotAnswersTheActiveTargetWhateverItHolds)
{
    RenderLoop& loop = m_Camera->GetRenderLoop();
    RenderTexture* standIn = reinterpret_cast<RenderTexture*>(&s_SkyboxMaterialStandIn);
    AddRenderLoopTempBuffer(&loop, kBuiltinRenderTextureCurrentActive, standIn);
    AddRenderLoopTempBuffer(&loop, kBuiltinRenderTextureDepthNormals, standIn);
    EXPECT_EQ(RenderTexture::GetActive(0), GetRenderLoopTempBuffer(&loop, kBuiltinRenderTextureCurrentActive));
    EXPECT_EQ(standIn, GetRenderLoopTempBuffer(&loop, kBuiltinRenderTextureDepthNormals));
    loop.PrepareFrame(false, false);
    EXPECT_EQ(nullptr, GetRenderLoopTempBuffer(&loop, kBuiltinRenderTextureDepthNormals));
}

namespace
{
// The render loop with the temporary texture pool it hands its buffers back to.
class RenderLoopTempBufferTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        m_Pool.reset(new ScopedTemporaryTexturePool());
    }
    void TearDown() override
    {
        m_Pool.reset();
        RenderLoopTest::TearDown();
    }
    RenderTexture* TakeFromPool(int size)
    {
        return GetRenderBufferManager().GetTempBuffer(
            size, size, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    }

    std::unique_ptr<ScopedTemporaryTexturePool> m_Pool;
};
} // namespace

TEST_F(RenderLoopTempBufferTest, CleanupHandsEveryHeldBufferBackToThePoolAndForgetsItsSlot)
{
    RenderLoop& loop = m_Camera->GetRenderLoop();
    RenderTexture* depth = TakeFromPool(64);
    RenderTexture* lastSlot = TakeFromPool(32);
    ASSERT_NE(nullptr, depth);
    ASSERT_NE(nullptr, lastSlot);
    AddRenderLoopTempBuffer(&loop, kBuiltinRenderTextureDepth, depth);
    AddRenderLoopTempBuffer(&loop, kBuiltinRenderTextureLastCameraSlot, lastSlot);
    AddRenderLoopTempBuffer(&loop, kBuiltinRenderTextureDepthNormals, nullptr);
    CleanupAfterRenderLoop(loop);
    for (BuiltinRenderTextureType type :
        { kBuiltinRenderTextureDepth, kBuiltinRenderTextureDepthNormals, kBuiltinRenderTextureLastCameraSlot })
        EXPECT_EQ(nullptr, GetRenderLoopTempBuffer(&loop, type)) << type;
    // Back in the pool: the same requests get the same textures.
    EXPECT_EQ(depth, TakeFromPool(64));
    EXPECT_EQ(lastSlot, TakeFromPool(32));

    // A buffer set after a frame's cleanup is the next frame's, until its own cleanup.
    AddRenderLoopTempBuffer(&loop, kBuiltinRenderTextureDepth, depth);
    EXPECT_EQ(depth, GetRenderLoopTempBuffer(&loop, kBuiltinRenderTextureDepth));
    CleanupAfterRenderLoop(loop);
    EXPECT_EQ(nullptr, GetRenderLoopTempBuffer(&loop, kBuiltinRenderTextureDepth));
    EXPECT_EQ(depth, TakeFromPool(64));
    GetRenderBufferManager().ReleaseTempBuffer(depth);
    GetRenderBufferManager().ReleaseTempBuffer(lastSlot);
}

TEST_F(RenderLoopTest, ABaseAndAnAdditivePassWithoutAdditiveLightsGiveOneRecordAndOneDraw)
{
    Shader* shader = MakeLoopShader(LoopTestPass("ForwardBase") + LoopTestPass("ForwardAdd"));
    AddVisible(MakeRenderer("lit", { MakeLoopMaterial(shader) }), Vector3f(0, 0, 5));
    RenderLoop& loop = m_Camera->GetRenderLoop();
    RenderFrame();
    EXPECT_EQ(ExpectedLines({ "lit:0" }), m_Log) << "no lighting layer: base passes only";

    RenderLoopContext& context = loop.GetContext();
    context.cullResults = &m_Results;
    ForwardShaderRenderLoop forward(context, loop.GetOpaqueObjects());
    forward.BuildPassRecords(true);
    context.cullResults = nullptr;
    ASSERT_EQ(1u, forward.GetPasses().size());
    const RenderPassData& record = forward.GetPasses()[0];
    EXPECT_TRUE(record.IsFirstPass());
    EXPECT_FALSE(record.IsMultiPass());
    EXPECT_EQ(RavidoDev::kPassForwardBase, record.LightMode());
    EXPECT_EQ(0, record.PassIndex());
}

TEST_F(RenderLoopTest, TransparentObjectsDrawFarthestFirstThenBySmallerDistancePriority)
{
    Velto::Material* material = MakeLoopMaterial(MakeLoopShader(LoopTestPass("")), 3000);
    AddVisible(MakeRenderer("near", { material }), Vector3f(0, 0, 3));
    AddVisible(MakeRenderer("far", { material }), Vector3f(0, 0, 9));
    LoopTestRenderer& second = MakeRenderer("priority2", { material });
    second.distanceSortPriority = 2;
    LoopTestRenderer& first = MakeRenderer("priority1", { material });
    first.distanceSortPriority = 1;
    AddVisible(second, Vector3f(0, 0, 6));
    AddVisible(first, Vector3f(0, 0, 6));
    RenderFrame();
    EXPECT_EQ(ExpectedLines({ "far:0", "priority1:0", "priority2:0", "near:0" }), m_Log);
}

TEST_F(RenderLoopTest, ACameraRenderableRunsBeforeTheFirstObjectAtOrPastItsQueue)
{
    Shader* shader = MakeLoopShader(LoopTestPass(""));
    LoggingRenderable renderable(m_Log, 3000);
    AddVisible(MakeRenderer("q2600", { MakeLoopMaterial(shader, 2600) }), Vector3f(0, 0, 5));
    AddVisible(MakeRenderer("q3100", { MakeLoopMaterial(shader, 3100) }), Vector3f(0, 0, 5));
    RenderFrame();
    EXPECT_EQ(ExpectedLines({ "q2600:0", "renderable", "q3100:0" }), m_Log);

    m_Results.nodes.resize_uninitialized(1);
    m_Log.clear();
    RenderFrame();
    EXPECT_EQ(ExpectedLines({ "q2600:0", "renderable" }), m_Log) << "no object past it: it runs at the end of the list";
}

TEST_F(RenderLoopTest, BatchableObjectsSharingAPassDrawAsOneRun)
{
    Velto::Material* material = MakeLoopMaterial(MakeLoopShader(LoopTestPass("ForwardBase")));
    for (const char* name : { "a", "b" })
    {
        LoopTestRenderer& renderer = MakeRenderer(name, { material });
        renderer.allowsBatching = true;
        AddVisible(renderer, Vector3f(0, 0, 5));
    }
    RenderFrame();
    ASSERT_EQ(1u, m_Log.size());
    EXPECT_EQ("a:run2", m_Log[0]);
}

TEST_F(RenderLoopTest, CameraCommandBuffersRunAroundThePartsOfTheFrameTheyAreAttachedTo)
{
    s_CameraEvents.clear();
    RenderEventsContext& events = m_Camera->GetRenderEventsContext();
    const int attached[]
        = { kCameraEventPreOpaque, kCameraEventPostOpaque, kCameraEventPreOpaqueEffects, kCameraEventPostOpaqueEffects,
              kCameraEventPreSkybox, kCameraEventPostSkybox, kCameraEventPreTransparent, kCameraEventPostTransparent };
    for (int event : attached)
    {
        RenderingCommandBuffer* buffer = VELTO_NEW(RenderingCommandBuffer, kMemRenderer)();
        buffer->AddIssuePluginEvent(&RecordCameraEvent, event);
        events.AddCommandBuffer(event, buffer);
        buffer->Release();
    }
    RenderFrame();
    EXPECT_EQ(std::vector<int>({ kCameraEventPreOpaque, kCameraEventPostOpaque, kCameraEventPreSkybox,
                  kCameraEventPostSkybox, kCameraEventPreOpaqueEffects, kCameraEventPostOpaqueEffects,
                  kCameraEventPreTransparent, kCameraEventPostTransparent }),
        s_CameraEvents);
}

// A camera that sees nothing but its GUI still hands the GUI and the later draws of the frame the
// state every list leaves: no shadows, the lightmap decode values, and the per-object values of an
// object with no lightmap, no ambient and no reflection probe.
TEST_F(RenderLoopTest, AFrameWithNothingToDrawLeavesTheStateEveryListLeaves)
{
    const RavidoDev::FastPropertyName lightmapHDR("velto_Lightmap_HDR");
    const RavidoDev::FastPropertyName dynamicLightmapHDR("velto_DynamicLightmap_HDR");
    const Vector4f decode(1, 1, 0, 0);
    const Vector4f stale(7, 7, 7, 7);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const ReflectionSample noProbe;
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        m_PassContext.keywords.Enable(keywords::Create("SHADOWS_SCREEN"));
        m_PassContext.keywords.Disable(keywords::Create("SHADOWS_OFF"));
        for (int index : { kInstanceVecLightmapST, kInstanceVecDynamicLightmapST, kInstanceVecSHAr, kInstanceVecSHC,
                 kInstanceVecSpecCube0HDR })
            values.SetVectorParam(index, stale);
        // Frame 1 finds its decode values where frame 0 left them; in frame 2 a new float moves them on.
        m_PassContext.properties.SetVector(lightmapHDR, stale);
        m_PassContext.properties.SetVector(dynamicLightmapHDR, stale);
        if (frame == 2)
            m_PassContext.properties.SetFloat(RavidoDev::FastPropertyName("_AnEarlierFloat"), 7.0f);

        RenderFrame();
        EXPECT_TRUE(m_Log.empty());
        EXPECT_TRUE(m_PassContext.keywords.IsEnabled(keywords::Create("SHADOWS_OFF")));
        EXPECT_FALSE(m_PassContext.keywords.IsEnabled(keywords::Create("SHADOWS_SCREEN")));
        const ShaderPropertySheet& sheet = m_PassContext.properties;
        for (RavidoDev::FastPropertyName name : { lightmapHDR, dynamicLightmapHDR })
        {
            const int index = sheet.FindPropertyIndex(name, ShaderPropertySheet::kPropVector);
            ASSERT_GE(index, 0);
            EXPECT_EQ(decode, sheet.GetValueAt<Vector4f>(sheet.GetValueOffset(index)));
        }
        EXPECT_EQ(decode, values.GetVectorParam(kInstanceVecLightmapST));
        EXPECT_EQ(decode, values.GetVectorParam(kInstanceVecDynamicLightmapST));
        EXPECT_EQ(Vector4f(0, 0, 0, 0), values.GetVectorParam(kInstanceVecSHAr));
        EXPECT_EQ(Vector4f(0, 0, 0, 1), values.GetVectorParam(kInstanceVecSHC));
        EXPECT_EQ(noProbe.entries[0].hdrDecodeValues, values.GetVectorParam(kInstanceVecSpecCube0HDR));
    }
}

TEST(ForwardPassOrder, BaseOrFirstPassesOfEqualObjectsComeBeforeTheirOtherPasses)
{
    RenderObjectData objects[2];
    std::memset(objects, 0, sizeof(objects));
    objects[0].sortDistance = -1.0f;
    objects[1].sortDistance = -100.0f;
    objects[1].staticBatchIndex = 0;
    // Object 1 is farther and would sort after object 0 on distance alone.
    std::vector<RenderPassData> records;
    for (int object = 0; object < 2; ++object)
        for (int pass = 0; pass < 2; ++pass)
            records.push_back(RenderPassData { nullptr, object,
                static_cast<uint32_t>(pass) | (pass == 0 ? static_cast<uint32_t>(RenderPassData::kFirstPassBit) : 0u)
                    | static_cast<uint32_t>(RenderPassData::kMultiPassBit) });
    std::reverse(records.begin(), records.end());
    ForwardShaderRenderLoop::RenderObjectSorter<true> sorter { objects, true };
    std::sort(records.begin(), records.end(), sorter);
    std::vector<std::pair<int, int>> order;
    for (const RenderPassData& record : records)
        order.emplace_back(record.objectIndex, record.PassIndex());
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } }), order);
}

TEST(ForwardPassOrder, LightModesMatchTheSubshadersPath)
{
    struct Row
    {
        int mode;
        bool lightmapped;
        bool rgbm;
        bool vertexLit;
        bool hasAddLights;
        bool expected;
    };
    const Row rows[] = {
        { RavidoDev::kPassAlways, false, false, true, false, true },
        { RavidoDev::kPassVertex, false, false, true, false, true },
        { RavidoDev::kPassVertex, true, false, true, false, false },
        { RavidoDev::kPassVertexLM, true, false, true, false, true },
        { RavidoDev::kPassVertexLM, true, true, true, false, false },
        { RavidoDev::kPassVertexLMRGBM, true, true, true, false, true },
        { RavidoDev::kPassForwardBase, false, false, true, false, false },
        { RavidoDev::kPassAlways, false, false, false, false, true },
        { RavidoDev::kPassForwardBase, true, false, false, false, true },
        { RavidoDev::kPassForwardAdd, false, false, false, false, false },
        { RavidoDev::kPassForwardAdd, false, false, false, true, true },
        { RavidoDev::kPassVertex, false, false, false, true, false },
        { RavidoDev::kPassShadowCaster, false, false, false, true, false },
    };
    for (const Row& row : rows)
        EXPECT_EQ(
            row.expected, PassMatchesLightingPath(row.mode, row.lightmapped, row.rgbm, row.vertexLit, row.hasAddLights))
            << "mode " << row.mode << " lightmapped " << row.lightmapped << " rgbm " << row.rgbm << " vertex-lit "
            << row.vertexLit << " additive lights " << row.hasAddLights;
}
