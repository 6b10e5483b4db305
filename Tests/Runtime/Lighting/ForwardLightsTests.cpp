#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/PerObjectLights.h"

#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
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

    const ForwardLightsBlock& FindLights(const FindForwardLightsParams& params)
    {
        m_Buffer.clear();
        FindForwardLightsForObject(
            m_Buffer, m_Culled.data(), static_cast<int>(m_Culled.size()), m_Active, m_Node, params);
        return *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data());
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
