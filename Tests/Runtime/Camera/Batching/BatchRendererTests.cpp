#include "Runtime/Camera/Batching/BatchRenderer.h"
#include "Runtime/Camera/Batching/PerObjectCaches.h"
#include "Runtime/Camera/Batching/PerObjectSetup.h"
#include "Runtime/Camera/Batching/RenderLoopStats.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/Batching/BatchTestRenderer.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class BatchRendererTest : public GfxDeviceTest
{
protected:
    Vector4f DeviceVector(int index) { return Device().GetBuiltinParamValues().GetVectorParam(index); }

    std::vector<std::string> m_Log;
    RenderLoopStats m_Stats;
    ChannelAssigns m_Channels = PositionChannels();
    TransformInfo m_Transform;
};

std::vector<std::string> Lines(std::initializer_list<const char*> lines)
{
    return std::vector<std::string>(lines.begin(), lines.end());
}
} // namespace

TEST_F(BatchRendererTest, ConsecutiveBatchableObjectsOfOneKindDrawAsOneRunAndAnotherKindStartsAnother)
{
    BatchTestRenderer a(m_Log, "a");
    BatchTestRenderer b(m_Log, "b");
    BatchTestRenderer sprite(m_Log, "sprite", kRendererSprite);
    {
        BatchRenderer batch(m_Stats);
        batch.Add(a, m_Transform, 0, &m_Channels);
        batch.Add(b, m_Transform, 1, &m_Channels);
        EXPECT_TRUE(m_Log.empty()) << "a run draws when it is broken or flushed";
        batch.Add(sprite, m_Transform, 0, &m_Channels);
        EXPECT_EQ(Lines({ "a:RenderMultiple(2)" }), m_Log);
        batch.Flush();
    }
    EXPECT_EQ(Lines({ "a:RenderMultiple(2)", "sprite:Render(0)" }), m_Log) << "a run of one draws singly";
    EXPECT_EQ(1, m_Stats.batches);
    EXPECT_EQ(2, m_Stats.batchedObjects);
}

TEST_F(BatchRendererTest, ObjectsThatCannotBatchDrawAtOnceAndBreakTheRun)
{
    BatchTestRenderer a(m_Log, "a");
    BatchTestRenderer solo(m_Log, "solo", kRendererMesh, false);
    BatchTestRenderer c(m_Log, "c");
    ChannelAssigns normalsOnly;
    normalsOnly.Bind(kShaderChannelNormal, kVertexCompNormal);
    BatchRenderer batch(m_Stats);
    batch.Add(a, m_Transform, 0, &m_Channels);
    batch.Add(solo, m_Transform, 0, &m_Channels);
    batch.Add(c, m_Transform, 0, &normalsOnly);
    batch.RenderSingle(a, m_Transform, 3, &m_Channels);
    batch.Flush();
    EXPECT_EQ(Lines({ "a:Render(0)", "solo:Render(0)", "c:Render(0)", "a:Render(3)" }), m_Log)
        << "a pass that does not read positions cannot be batched either";
}

TEST_F(BatchRendererTest, LightmapScaleOffsetsChangeOnlyBetweenRunsAndAStaticBatchUsesIdentity)
{
    BatchTestRenderer plain(m_Log, "plain");
    BatchTestRenderer lightmapped(m_Log, "lightmapped");
    lightmapped.SetLightmap(3, Vector4f(0.5f, 0.25f, 0.1f, 0.2f));
    std::vector<Vector4f> seenAtDraw;
    plain.onDraw = [&] { seenAtDraw.push_back(DeviceVector(kInstanceVecLightmapST)); };
    lightmapped.onDraw = plain.onDraw;

    BatchRenderer batch(m_Stats);
    LightmapSTCache cache(batch, m_Stats);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), DeviceVector(kInstanceVecLightmapST));
    EXPECT_EQ(Vector4f(1, 1, 0, 0), DeviceVector(kInstanceVecDynamicLightmapST));
    cache.Apply(plain, 0);
    batch.Add(plain, m_Transform, 0, &m_Channels);
    cache.Apply(lightmapped, 0);
    EXPECT_EQ(Lines({ "plain:Render(0)" }), m_Log) << "the open run is drawn before the values change";
    EXPECT_EQ(Vector4f(1, 1, 0, 0), seenAtDraw.at(0));
    EXPECT_EQ(Vector4f(0.5f, 0.25f, 0.1f, 0.2f), DeviceVector(kInstanceVecLightmapST));
    batch.Add(lightmapped, m_Transform, 0, &m_Channels);

    // The same object statically batched has its coordinates in its vertices.
    cache.Apply(lightmapped, 7);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), DeviceVector(kInstanceVecLightmapST));
    EXPECT_EQ(Vector4f(0.5f, 0.25f, 0.1f, 0.2f), seenAtDraw.at(1));
    const int hits = m_Stats.lightmapSTCacheHits;
    cache.Apply(plain, 0);
    EXPECT_EQ(hits + 1, m_Stats.lightmapSTCacheHits) << "identity stays applied";
}

TEST_F(BatchRendererTest, AmbientProbeVectorsComeFromTheChannelMajorCoefficients)
{
    BatchTestRenderer a(m_Log, "a");
    BatchRenderer batch(m_Stats);
    SHConstantCache cache(batch, m_Stats);
    EXPECT_EQ(Vector4f(0, 0, 0, 1), DeviceVector(kInstanceVecSHC)) << "zero ambient";
    EXPECT_EQ(Vector4f(0, 0, 0, 0), DeviceVector(kInstanceVecSHAr));

    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = static_cast<float>(i + 1);
    cache.Apply(sh);
    struct Row
    {
        int index;
        Vector4f expected;
    };
    const Row rows[] = {
        { kInstanceVecSHAr, Vector4f(4, 2, 3, 1 - 7) },
        { kInstanceVecSHAg, Vector4f(13, 11, 12, 10 - 16) },
        { kInstanceVecSHAb, Vector4f(22, 20, 21, 19 - 25) },
        { kInstanceVecSHBr, Vector4f(5, 6, 21, 8) },
        { kInstanceVecSHBg, Vector4f(14, 15, 48, 17) },
        { kInstanceVecSHBb, Vector4f(23, 24, 75, 26) },
        { kInstanceVecSHC, Vector4f(9, 18, 27, 1) },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, DeviceVector(row.index)) << "vector " << row.index;

    batch.Add(a, m_Transform, 0, &m_Channels);
    cache.Apply(sh);
    EXPECT_TRUE(m_Log.empty()) << "an unchanged probe keeps the run open";
    EXPECT_EQ(1, m_Stats.shCacheHits);
}

TEST_F(BatchRendererTest, ReflectionSamplesBindBothCubesWithTheirBoxesAndTheBlendInTheFirstMinimum)
{
    BatchTestRenderer a(m_Log, "a");
    BatchRenderer batch(m_Stats);
    ReflectionProbeCache cache(batch, m_Stats);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), DeviceVector(kInstanceVecSpecCube0BoxMin)) << "the empty sample";
    EXPECT_EQ(Vector4f(0, 0, 0, 1), DeviceVector(kInstanceVecSpecCube1BoxMax));

    ReflectionSample sample;
    sample.entries[0].box = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 2));
    sample.entries[0].textureID = 41;
    sample.entries[0].hdrDecodeValues = Vector4f(2, 1, 0, 0);
    sample.entries[0].positionAndBoxProjection = Vector4f(1, 2, 3, 1);
    sample.entries[1].box = AABB(Vector3f(-5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    sample.entries[1].textureID = 42;
    sample.entries[1].hdrDecodeValues = Vector4f(1, 1, 0, 0);
    sample.entries[1].positionAndBoxProjection = Vector4f(-5, 0, 0, 0);
    sample.blend = 0.75f;
    batch.Add(a, m_Transform, 0, &m_Channels);
    cache.Apply(sample);
    EXPECT_EQ(Lines({ "a:Render(0)" }), m_Log) << "the open run draws with the old reflection";

    struct Row
    {
        int index;
        Vector4f expected;
    };
    const Row rows[] = {
        { kInstanceVecSpecCube0HDR, Vector4f(2, 1, 0, 0) },
        { kInstanceVecSpecCube0BoxMin, Vector4f(0, 1, 1, 0.75f) },
        { kInstanceVecSpecCube0BoxMax, Vector4f(2, 3, 5, 1) },
        { kInstanceVecSpecCube0ProbePosition, Vector4f(1, 2, 3, 1) },
        { kInstanceVecSpecCube1HDR, Vector4f(1, 1, 0, 0) },
        { kInstanceVecSpecCube1BoxMin, Vector4f(-5.5f, -0.5f, -0.5f, 1) },
        { kInstanceVecSpecCube1BoxMax, Vector4f(-4.5f, 0.5f, 0.5f, 1) },
        { kInstanceVecSpecCube1ProbePosition, Vector4f(-5, 0, 0, 0) },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, DeviceVector(row.index)) << "vector " << row.index;
    const BuiltinShaderParamValues& values = Device().GetBuiltinParamValues();
    EXPECT_EQ(41u, values.GetTexEnvParam(kInstanceTexEnvSpecCube0).textureID);
    EXPECT_EQ(kTexDimCUBE, values.GetTexEnvParam(kInstanceTexEnvSpecCube0).dimension);
    EXPECT_EQ(42u, values.GetTexEnvParam(kInstanceTexEnvSpecCube1).textureID);

    batch.Add(a, m_Transform, 1, &m_Channels);
    ReflectionSample same = sample;
    cache.Apply(same);
    EXPECT_EQ(1u, m_Log.size()) << "an equal sample keeps the run open";
    EXPECT_EQ(1, m_Stats.reflectionCacheHits);
}

TEST_F(BatchRendererTest, LODFadeSignPicksTheFadeKeywordAndTheDeviceGetsItsMagnitude)
{
    struct Row
    {
        float fade;
        bool crossfade;
        bool percentage;
    };
    const Row rows[] = { { -0.5f, false, true }, { 0.0f, false, false }, { 0.75f, true, false } };
    ShaderPassContext context;
    for (const Row& row : rows)
    {
        SetupLODFade(Device(), context, row.fade);
        EXPECT_EQ(row.crossfade, context.keywords.IsEnabled(keywords::Create("LOD_FADE_CROSSFADE"))) << row.fade;
        EXPECT_EQ(row.percentage, context.keywords.IsEnabled(keywords::Create("LOD_FADE_PERCENTAGE"))) << row.fade;
        EXPECT_EQ(std::fabs(row.fade), DeviceVector(kInstanceVecLODFade).x) << row.fade;
    }
    SetupOddNegativeScale(Device(), true);
    EXPECT_EQ(-1.0f, DeviceVector(kInstanceVecWorldTransformParams).w);
    SetupOddNegativeScale(Device(), false);
    EXPECT_EQ(1.0f, DeviceVector(kInstanceVecWorldTransformParams).w);
}

TEST_F(BatchRendererTest, LightmapKeywordsFollowTheObjectsIndices)
{
    struct Row
    {
        uint16_t staticIndex;
        bool lightmapOn;
    };
    const Row rows[] = { { 0xFFFF, false }, { 0xFFFE, false }, { 0, true }, { 5, true } };
    ShaderPassContext context;
    for (const Row& row : rows)
    {
        LightmapIndices indices;
        indices.staticIndex = row.staticIndex;
        SetupObjectLightmaps(indices, context);
        EXPECT_EQ(row.lightmapOn, context.keywords.IsEnabled(keywords::Create("LIGHTMAP_ON"))) << row.staticIndex;
        EXPECT_EQ(!row.lightmapOn, context.keywords.IsEnabled(keywords::Create("LIGHTMAP_OFF"))) << row.staticIndex;
        EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("DIRLIGHTMAP_OFF")));
        EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("DYNAMICLIGHTMAP_OFF")));
        EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create("DYNAMICLIGHTMAP_ON")));
    }
}

TEST_F(BatchRendererTest, TheIndicesPerObjectSetUpWritesNameTheDevicesValues)
{
    struct Row
    {
        int index;
        const char* name;
    };
    const Row vectors[] = { { kInstanceVecWorldTransformParams, "velto_WorldTransformParams" },
        { kInstanceVecLightmapFade, "velto_LightmapFade" }, { kInstanceVecLightShadowData, "_LightShadowData" },
        { kInstanceVecLightShadowBias, "velto_LightShadowBias" },
        { kInstanceVecShadowFadeCenterAndType, "velto_ShadowFadeCenterAndType" },
        { kInstanceVecLODFade, "velto_LODFade" }, { kInstanceVecLightmapST, "velto_LightmapST" },
        { kInstanceVecDynamicLightmapST, "velto_DynamicLightmapST" }, { kInstanceVecSHAr, "velto_SHAr" },
        { kInstanceVecSHC, "velto_SHC" }, { kInstanceVecSpecCube0HDR, "velto_SpecCube0_HDR" },
        { kInstanceVecSpecCube1ProbePosition, "velto_SpecCube1_ProbePosition" } };
    for (const Row& row : vectors)
        EXPECT_STREQ(row.name, GetBuiltinVectorParamName(row.index));
    EXPECT_STREQ("_World2Shadow", GetBuiltinMatrixParamName(kInstanceMatWorldToShadow));
    const Row textures[]
        = { { kInstanceTexEnvLightmap, "velto_Lightmap" }, { kInstanceTexEnvLightmapInd, "velto_LightmapInd" },
              { kInstanceTexEnvSpecCube0, "velto_SpecCube0" }, { kInstanceTexEnvSpecCube1, "velto_SpecCube1" } };
    for (const Row& row : textures)
        EXPECT_STREQ(row.name, GetBuiltinTexEnvParamName(row.index));
}

TEST(LODFadeState, FadesShareStateWithinTheirSignClass)
{
    struct Row
    {
        float a;
        float b;
        bool same;
    };
    const Row rows[] = { { -0.5f, -0.5000004f, true }, { -0.5f, -0.5001f, false }, { 0.30f, 0.32f, false },
        { 0.30f, 0.31f, true }, { 0.0f, -0.0f, true }, { 0.0f, 0.01f, false }, { -0.01f, 0.01f, false } };
    for (const Row& row : rows)
        EXPECT_EQ(row.same, LODFadesShareState(row.a, row.b)) << row.a << " " << row.b;
}

TEST_F(BatchRendererTest, StartingValuesSetWithoutCollectingReachTheDeviceAloneUntilCollectingResumes)
{
    BatchRenderer batch(m_Stats);
    Device().GetBuiltinParamValues().SetVectorParam(kInstanceVecSHC, Vector4f(7, 7, 7, 7));
    Device().GetBuiltinParamValues().SetVectorParam(kInstanceVecSpecCube1BoxMax, Vector4f(7, 7, 7, 7));
    batch.SetCollectsProperties(false);
    LightmapSTCache lightmapST(batch, m_Stats);
    SHConstantCache ambient(batch, m_Stats);
    ReflectionProbeCache reflections(batch, m_Stats);
    EXPECT_EQ(0, batch.GetPropertyCount()) << "nothing collected for draws";
    EXPECT_EQ(Vector4f(1, 1, 0, 0), DeviceVector(kInstanceVecLightmapST));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), DeviceVector(kInstanceVecSHC)) << "zero ambient";
    EXPECT_EQ(Vector4f(0, 0, 0, 1), DeviceVector(kInstanceVecSpecCube1BoxMax)) << "the empty sample";

    batch.SetCollectsProperties(true);
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.sh[8] = 2.0f;
    ambient.Apply(sh);
    EXPECT_EQ(7, batch.GetPropertyCount()) << "the ambient vectors, collected again";
    EXPECT_EQ(Vector4f(2, 0, 0, 1), DeviceVector(kInstanceVecSHC));
}

TEST_F(BatchRendererTest, ABuiltInTextureOfAnotherDimensionIsBoundAfterAnErrorNamingItsSlot)
{
    struct Row
    {
        BuiltinInstanceTexEnvParam index;
        const char* name;
    };
    const Row rows[] = { { kInstanceTexEnvLightmap, "'velto_Lightmap'" },
        { kInstanceTexEnvSpecCube0, "'velto_SpecCube0'" }, { kInstanceTexEnvSpecCube1, "'velto_SpecCube1'" } };
    BatchRenderer batch(m_Stats);
    ApplyBuiltinInstanceProperty& applier = batch.GetApplyBuiltinInstancePropertyAndFlush();
    for (const Row& row : rows)
    {
        RavidoDev::TexEnv& slot = Device().GetBuiltinParamValues().GetWritableTexEnvParam(row.index);
        const RavidoDev::TexEnv saved = slot;
        slot.declaredDimension = kTexDim3D;
        ConsoleCapture console;
        applier.SetTexEnv(row.index, kTexDim2D, 77);
        EXPECT_TRUE(console.Contains(row.name)) << console.Get();
        EXPECT_EQ(77u, slot.textureID);
        slot = saved;
    }
    applier.Clear(true);
}
