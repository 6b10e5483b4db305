#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/PerObjectLights.h"

#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Cubemap.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Lighting/LightingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ForwardLightsTest : public ::testing::Test
{
protected:
    ForwardLightsTest()
    {
        m_Node.renderer = &m_Objects.Attach<TestRenderer>(m_Objects.MakeGameObject("Lit"));
        m_Node.transform.worldAABB = AABB(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(1.0f, 1.0f, 1.0f));
        m_Node.transform.localAABB = m_Node.transform.worldAABB;
        m_Node.lodFade = 0.0f;
        m_Node.lightCullFlags = 0;
    }

    // An active record of a point light of that importance.
    void AddPointRecord(float importance)
    {
        const SharedLightData& data
            = m_Lighting.AddLight(kLightPoint, Vector3f(importance, 0.0f, -10.0f), 20.0f).GetData();
        ActiveLight record;
        record.light = const_cast<SharedLightData*>(&data);
        record.light->AddRef();
        record.lightType = kLightPoint;
        record.cullingMask = 0xFFFFFFFFu;
        record.importance = importance;
        m_Active.lights.push_back(record);
        m_Culled.push_back(CulledLight { static_cast<int>(m_Active.lights.size()) - 1, importance });
    }

    // An active record of a directional light.
    void AddDirectionalRecord(float importance, int renderMode, bool cookie)
    {
        const SharedLightData& data = m_Lighting.AddDirectional(1.0f, renderMode).GetData();
        ActiveLight record;
        record.light = const_cast<SharedLightData*>(&data);
        record.light->AddRef();
        record.lightType = kLightDirectional;
        record.cullingMask = 0xFFFFFFFFu;
        record.renderMode = renderMode;
        record.hasCookie = cookie ? 1 : 0;
        record.importance = importance;
        m_Active.lights.push_back(record);
        m_Culled.push_back(CulledLight { static_cast<int>(m_Active.lights.size()) - 1, importance });
    }

    const ForwardLightsBlock& FindLights(const FindForwardLightsParams& params)
    {
        m_Buffer.clear();
        FindForwardLightsForObject(
            m_Buffer, m_Culled.data(), static_cast<int>(m_Culled.size()), m_Active, m_Node, params);
        return *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data());
    }

    void SetBuiltinMatrix(const char* name, const Matrix4x4f& value)
    {
        int slot = -1;
        ASSERT_TRUE(IsMatrixBuiltinParam(name, &slot)) << name;
        m_Objects.Device().GetBuiltinParamValues().SetMatrixParam(slot, value);
    }

    Vector4f BuiltinVector(const char* name)
    {
        int slot = -1;
        EXPECT_TRUE(IsVectorBuiltinParam(name, &slot)) << name;
        return m_Objects.Device().GetBuiltinParamValues().GetVectorParam(slot);
    }

    CameraTestScene m_Objects;
    LightingTestScope m_Lighting;
    ActiveLights m_Active;
    std::vector<CulledLight> m_Culled;
    dynamic_array<uint8_t> m_Buffer { kMemTempAlloc };
    VisibleNode m_Node;
};
} // namespace

TEST_F(ForwardLightsTest, TwoPixelLightsThenVertexLightsWithTheFadedOneRepeated)
{
    for (float importance : { 5.0f, 4.0f, 3.0f, 2.0f, 1.0f })
        AddPointRecord(importance);
    FindForwardLightsParams params;
    params.maxPixelLights = 2;
    params.ambientSH.SetZero();
    const ForwardLightsBlock& block = FindLights(params);

    EXPECT_EQ(nullptr, block.mainLight);
    ASSERT_EQ(2, block.addLightCount);
    // Three vertex lights and the faded second pixel light in front of them.
    ASSERT_EQ(4, block.vertexLightCount);
    const ActiveLight* const* lights = block.GetLights();
    EXPECT_EQ(&m_Active.lights[0], lights[0]);
    EXPECT_EQ(&m_Active.lights[1], lights[1]);
    EXPECT_EQ(&m_Active.lights[1], lights[2]);
    EXPECT_EQ(&m_Active.lights[2], lights[3]);
    EXPECT_NEAR(1.0f / 2.001f, block.lastAddLightFade, 1e-5f);
    EXPECT_EQ(m_Buffer.size(), block.GetSize());

    // The faded pixel light lights the base pass with what the additive pass leaves out.
    ShaderPassContext context;
    SetupForwardBaseLights(block, context);
    const float rest = 1.0f - block.lastAddLightFade;
    const Vector4f first = BuiltinVector("velto_LightColor0");
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(rest, first[i]) << "channel " << i;
}

TEST_F(ForwardLightsTest, WithoutPixelLightsTheFirstFourAreVertexLightsAndNoAdditivePassTakesNone)
{
    for (float importance : { 5.0f, 4.0f, 3.0f, 2.0f, 1.0f })
        AddPointRecord(importance);
    FindForwardLightsParams params;
    params.ambientSH.SetZero();
    const ForwardLightsBlock& noPixel = FindLights(params);
    EXPECT_EQ(0, noPixel.addLightCount);
    EXPECT_EQ(4, noPixel.vertexLightCount);

    m_Active.lights[0].renderMode = kLightRenderModeImportant;
    params.flags = FindForwardLightsParams::kNoAddPass;
    const ForwardLightsBlock& noAddPass = FindLights(params);
    EXPECT_EQ(0, noAddPass.addLightCount);
    EXPECT_EQ(4, noAddPass.vertexLightCount);

    params.flags = FindForwardLightsParams::kLightmappedObject;
    const ForwardLightsBlock& lightmapped = FindLights(params);
    EXPECT_EQ(1, lightmapped.addLightCount) << "the important light stays per pixel";
    EXPECT_EQ(0, lightmapped.vertexLightCount);
}

TEST_F(ForwardLightsTest, BaseAndAdditivePassValues)
{
    ShaderPassContext context;
    RuntimeLight& sun = m_Lighting.AddDirectional(1.0f);
    sun.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    ActiveLight main;
    main.light = const_cast<SharedLightData*>(&sun.GetData());
    ForwardLightsBlock block = {};
    block.mainLight = &main;
    block.lastAddLightFade = block.lastVertexLightFade = 1.0f;
    SetupForwardBaseLights(block, context);
    // The identity light points down +z, so its direction to the light is -z.
    EXPECT_EQ(Vector4f(0.0f, 0.0f, -1.0f, 0.0f), BuiltinVector("_WorldSpaceLightPos0"));
    EXPECT_EQ(Vector4f(1.0f, 0.5f, 0.25f, 1.0f), BuiltinVector("_LightColor0"));
    EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("DIRECTIONAL")));
    EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create("VERTEXLIGHT_ON")));

    const SharedLightData& lamp = m_Lighting.AddLight(kLightPoint, Vector3f(1.0f, 2.0f, 3.0f)).GetData();
    SetupForwardAddLight(lamp, 0.5f, context);
    EXPECT_EQ(Vector4f(1.0f, 2.0f, 3.0f, 1.0f), BuiltinVector("_WorldSpaceLightPos0"));
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 0.5f), BuiltinVector("_LightColor0"));
    EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("POINT")));
    EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create("DIRECTIONAL")));

    block.mainLight = nullptr;
    SetupForwardBaseLights(block, context);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), BuiltinVector("_LightColor0"));
}

TEST_F(ForwardLightsTest, NotImportantDirectionalLightsFoldIntoSHAndCookiedOnesArePerPixel)
{
    AddDirectionalRecord(2.0f, kLightRenderModeNotImportant, false);
    AddDirectionalRecord(1.0f, kLightRenderModeAuto, true);
    FindForwardLightsParams params;
    params.maxPixelLights = 1;
    params.ambientSH.SetZero();
    const ForwardLightsBlock& block = FindLights(params);
    EXPECT_EQ(nullptr, block.mainLight);
    ASSERT_EQ(1, block.addLightCount);
    EXPECT_EQ(0, block.vertexLightCount);
    EXPECT_EQ(&m_Active.lights[1], block.GetLights()[0]);
    // Only the not-important light reached the harmonics: white, from the light's direction.
    SphericalHarmonicsL2 expected;
    expected.SetZero();
    expected.AddDirectionalLight(-m_Active.lights[0].light->GetDirection(), m_Active.lights[0].light->m_FinalColor);
    for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount * 3; ++i)
        EXPECT_NEAR(expected.sh[i], block.sh.sh[i], 1e-6f) << "coefficient " << i;
}

TEST_F(ForwardLightsTest, ThreeBaseVertexLightsLeaveTheFourthSlotDark)
{
    for (float importance : { 3.0f, 2.0f, 1.0f })
        AddPointRecord(importance);
    FindForwardLightsParams params;
    params.ambientSH.SetZero();
    const ForwardLightsBlock& block = FindLights(params);
    ASSERT_EQ(3, block.vertexLightCount);
    ShaderPassContext context;
    SetupForwardBaseLights(block, context);
    EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("VERTEXLIGHT_ON")));
    const float atten = 25.0f / (20.0f * 20.0f);
    EXPECT_EQ(Vector4f(atten, atten, atten, 1.0f), BuiltinVector("velto_4LightAtten0"));
    EXPECT_EQ(Vector4f(3.0f, 2.0f, 1.0f, 0.0f), BuiltinVector("velto_4LightPosX0"));
    EXPECT_EQ(Vector4f(1.0f, 1.0f, 1.0f, 1.0f), BuiltinVector("velto_LightColor2"));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), BuiltinVector("velto_LightColor3"));
}

TEST_F(ForwardLightsTest, VertexLitPassesTakeViewSpaceLightsAndSpotCones)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    SetBuiltinMatrix("velto_MatrixV", view);
    RuntimeLight& spot = m_Lighting.AddLight(kLightSpot, Vector3f(0.0f, 0.0f, -10.0f), 4.0f);
    spot.GetWritableData().m_SpotAngle = 60.0f;
    spot.Precalc();
    const SharedLightData& sun = m_Lighting.AddDirectional(1.0f).GetData();
    ActiveLight records[2];
    records[0].light = const_cast<SharedLightData*>(&spot.GetData());
    records[0].fade = 0.5f;
    records[1].light = const_cast<SharedLightData*>(&sun);
    const ActiveLight* lights[2] = { &records[0], &records[1] };

    // Through the installed services, as the forward loop's vertex-lit passes reach it.
    ShaderPassContext context;
    ASSERT_NE(nullptr, GetLightingServices());
    GetLightingServices()->SetupVertexLights(2, lights, context);
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 1.0f), BuiltinVector("velto_LightColor0"));
    EXPECT_EQ(Vector4f(1.0f, 2.0f, -7.0f, 1.0f), BuiltinVector("velto_LightPosition0"));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, -1.0f, 0.0f), BuiltinVector("velto_SpotDirection0"));
    const Vector4f spotAtten = BuiltinVector("velto_LightAtten0");
    EXPECT_NEAR(0.8660254f, spotAtten.x, 1e-6f);
    EXPECT_NEAR(10.009968f, spotAtten.y, 1e-3f);
    EXPECT_FLOAT_EQ(25.0f / 16.0f, spotAtten.z);
    EXPECT_FLOAT_EQ(16.0f, spotAtten.w);
    // A directional light: the negated view-space direction, no cone and no falloff.
    EXPECT_EQ(Vector4f(0.0f, 0.0f, -1.0f, 0.0f), BuiltinVector("velto_LightPosition1"));
    EXPECT_EQ(Vector4f(-1.0f, 1.0f, 0.0f, 100.0f), BuiltinVector("velto_LightAtten1"));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 1.0f, 0.0f), BuiltinVector("velto_SpotDirection1"));
    for (const char* unused : { "velto_LightColor2", "velto_LightColor7" })
        EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), BuiltinVector(unused)) << unused;
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 1.0f, 0.0f), BuiltinVector("velto_LightPosition7"));
    EXPECT_EQ(Vector4f(2.0f, 0.0f, 1.0f, 0.0f), BuiltinVector("velto_VertexLightParams"));
    EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("SPOT")));
    EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create("POINT")));

    // Directional lights alone need no light-type keyword; none at all still writes the count.
    SetupVertexLights(1, lights + 1, context);
    for (const char* keyword : { "SPOT", "POINT", "DIRECTIONAL" })
        EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create(keyword))) << keyword;
    SetupVertexLights(0, lights, context);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 1.0f, 0.0f), BuiltinVector("velto_VertexLightParams"));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), BuiltinVector("velto_LightColor0"));
}

TEST_F(ForwardLightsTest, ACubeCookieIsBoundAsThePointLightsTexture)
{
    Cubemap* cookie = VELTO_NEW(Cubemap, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(cookie);
    RuntimeLight& lamp = m_Lighting.AddLight(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f));
    lamp.GetWritableData().m_Cookie = cookie;
    lamp.Precalc();
    ShaderPassContext context;
    SetupForwardAddLight(lamp.GetData(), 1.0f, context);
    EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("POINT_COOKIE")));
    EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create("POINT")));
    const int offset = context.properties.FindPropertyOffset(
        RavidoDev::FastPropertyName("_LightTexture0"), ShaderPropertySheet::kPropTexture);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(cookie->GetTextureID(),
        context.properties.GetValueAt<ShaderPropertySheet::TextureProperty>(offset).texEnv.textureID);
    lamp.GetWritableData().m_Cookie = nullptr;
    lamp.Precalc();
    DestroySingleObject(cookie);
}

TEST_F(ForwardLightsTest, ProbeLitObjectsStartFromTheirProbesInsteadOfTheAmbientProbe)
{
    LightProbesTestScope probes;
    BaseRenderer& renderer = *m_Node.renderer;
    m_Node.transform.worldAABB = AABB(Vector3f(0.25f, 0.25f, 0.25f), Vector3f(0.1f, 0.1f, 0.1f));
    AddDirectionalRecord(1.0f, kLightRenderModeAuto, false);
    m_Active.hasMainLight = 1;
    m_Culled.clear();
    FindForwardLightsParams params;
    params.ambientSH.SetZero();
    params.ambientSH.sh[0] = 100.0f;
    const uint8_t probesAvailable
        = FindForwardLightsParams::kProbeTetrahedraAvailable | FindForwardLightsParams::kProbesBaked;
    struct Row
    {
        int usage;
        uint8_t flags;
        uint16_t staticLightmap;
        int lightmapMode;
        float expectedConstant;
        bool mainLight;
    };
    const Row rows[] = {
        { 1, probesAvailable, 0xFFFF, kLightmapModeRealtime, 2.5f, true },
        { 1, probesAvailable, 0xFFFF, kLightmapModeMixed, 2.5f, false },
        { 0, probesAvailable, 0xFFFF, kLightmapModeMixed, 100.0f, true },
        { 1, 0, 0xFFFF, kLightmapModeRealtime, 100.0f, true },
        { 1, probesAvailable, 0xFFFE, kLightmapModeRealtime, 2.5f, true },
        { 1, probesAvailable, 3, kLightmapModeRealtime, 100.0f, true },
    };
    for (const Row& row : rows)
    {
        renderer.SetUseLightProbes(row.usage);
        renderer.SetLightmapIndexIntNoDirty(row.staticLightmap == 0xFFFF ? -1 : row.staticLightmap, kStaticLightmap);
        m_Active.lights[0].lightmapModeForRender = row.lightmapMode;
        params.flags = row.flags;
        const ForwardLightsBlock& block = FindLights(params);
        EXPECT_FLOAT_EQ(row.expectedConstant, block.sh.sh[0])
            << "usage " << row.usage << " flags " << int(row.flags) << " lightmap " << row.staticLightmap;
        EXPECT_EQ(row.mainLight, block.mainLight != nullptr)
            << "a mixed light's direct part is in the probes already; usage " << row.usage;
    }
}

TEST_F(ForwardLightsTest, PerObjectCullingLeavesMixedLightsToProbeLitObjectsOutsideTheVertexLitPath)
{
    LightProbesTestScope probes;
    AddDirectionalRecord(2.0f, kLightRenderModeAuto, false);
    AddDirectionalRecord(1.0f, kLightRenderModeAuto, false);
    m_Active.lights[0].lightmapModeForRender = kLightmapModeMixed;
    m_Active.numDirLights = 2;
    TestRenderer& plain = m_Objects.Attach<TestRenderer>(m_Objects.MakeGameObject("Plain"));
    m_Node.renderer->SetUseLightProbes(1);
    plain.SetUseLightProbes(0);
    VisibleNode nodes[2] = { m_Node, m_Node };
    nodes[1].renderer = &plain;
    for (int path : { 1, 0 })
    {
        dynamic_array<CulledLight> culled(kMemTempAlloc);
        dynamic_array<uint32_t> offsets(kMemTempAlloc);
        CullAllPerObjectLights(path, nodes, 2, m_Active, culled, offsets);
        ASSERT_EQ(3u, offsets.size());
        EXPECT_EQ(path == 1 ? 1u : 2u, offsets[1] - offsets[0]) << "probe-lit object, path " << path;
        EXPECT_EQ(2u, offsets[2] - offsets[1]) << "ambient-lit object, path " << path;
    }
}
