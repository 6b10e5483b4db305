#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace
{
// Lighting services whose per-object lights are set by hand; every set-up call the loop makes is
// written into the same log the renderers draw into, so the order of set-up and draws shows.
class HandLitServices : public LightingServices
{
public:
    struct ObjectLights
    {
        const ActiveLight* mainLight = nullptr;
        std::vector<const ActiveLight*> addLights;
        std::vector<const ActiveLight*> vertexLights;
        float lastAddLightFade = 1.0f;
    };

    explicit HandLitServices(std::vector<std::string>& log)
        : m_Log(log)
        , m_Previous(SetLightingServices(this))
    {
        m_Ambient.SetZero();
    }
    ~HandLitServices() override { SetLightingServices(m_Previous); }

    void CullLights(const SceneCullingParameters&, const ShadowCullData&, ActiveLights&) override { }
    void CullAllPerObjectLights(
        int, VisibleNode*, int, const ActiveLights&, dynamic_array<CulledLight>&, dynamic_array<uint32_t>&) override
    {
    }
    void FindForwardLightsForObject(dynamic_array<uint8_t>& buffer, const CulledLight*, int, const ActiveLights&,
        const VisibleNode& node, const FindForwardLightsParams& params) override
    {
        seenParams.push_back(params);
        const ObjectLights& lights = objects[node.renderer];
        const size_t start = buffer.size();
        const size_t count = lights.addLights.size() + lights.vertexLights.size();
        buffer.resize_uninitialized(start + sizeof(ForwardLightsBlock) + count * sizeof(ActiveLight*));
        ForwardLightsBlock* block = new (buffer.data() + start) ForwardLightsBlock();
        block->sh.SetZero();
        block->mainLight = lights.mainLight;
        block->addLightCount = static_cast<int>(lights.addLights.size());
        block->vertexLightCount = static_cast<int>(lights.vertexLights.size());
        block->lastAddLightFade = lights.lastAddLightFade;
        block->lastVertexLightFade = 1.0f;
        const ActiveLight** out = reinterpret_cast<const ActiveLight**>(block + 1);
        std::copy(lights.addLights.begin(), lights.addLights.end(), out);
        std::copy(lights.vertexLights.begin(), lights.vertexLights.end(), out + lights.addLights.size());
    }
    void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext&) override
    {
        m_Log.push_back("base:" + LightName(block.mainLight));
    }
    void SetupVertexLights(int count, const ActiveLight* const*, ShaderPassContext&) override
    {
        m_Log.push_back("vertex:" + std::to_string(count));
    }
    void SetupForwardAddLight(const SharedLightData& light, float fade, ShaderPassContext&) override
    {
        m_Log.push_back(
            "add:" + std::to_string(light.m_InstanceID) + "@" + std::to_string(static_cast<int>(fade * 100)));
    }
    bool IsObjectWithinShadowRange(const ShadowCullData&, const AABB&) override { return true; }
    const SphericalHarmonicsL2& GetAmbientProbe() override { return m_Ambient; }

    std::map<const BaseRenderer*, ObjectLights> objects;
    std::vector<FindForwardLightsParams> seenParams;

private:
    static std::string LightName(const ActiveLight* light)
    {
        return light != nullptr ? std::to_string(light->light->m_InstanceID) : std::string("none");
    }

    std::vector<std::string>& m_Log;
    LightingServices* m_Previous;
    SphericalHarmonicsL2 m_Ambient;
};

// A light and its active record, as culling would give them.
struct HandLight
{
    HandLight(int instanceID, int type, const Rectf& screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f))
        : data(kMemRenderer)
    {
        data.m_InstanceID = instanceID;
        data.m_Type = type;
        active.light = &data;
        active.lightType = type;
        active.screenRect = screenRect;
    }
    SharedLightData data;
    ActiveLight active;
};

class ForwardLightingTest : public RenderLoopTest
{
protected:
    std::vector<std::string> DrawsAndSetUps() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Log)
            if (line.compare(0, 7, "vertex:") != 0)
                lines.push_back(line);
        return lines;
    }
    int CountDeviceCalls(const char* prefix)
    {
        int count = 0;
        for (const std::string& call : Device().GetCalls())
            if (call.compare(0, std::strlen(prefix), prefix) == 0)
                ++count;
        return count;
    }
};
} // namespace

TEST_F(ForwardLightingTest, ObjectsLitByAnAdditiveLightDrawBothBasePassesBeforeEitherAdditivePass)
{
    HandLitServices services(m_Log);
    HandLight point(7, kLightPoint);
    Shader* shader = MakeLoopShader(LoopTestPass("ForwardBase") + LoopTestPass("ForwardAdd"));
    Velto::Material* material = MakeLoopMaterial(shader);
    LoopTestRenderer& near = MakeRenderer("near", { material });
    LoopTestRenderer& far = MakeRenderer("far", { material });
    services.objects[&near].addLights = { &point.active };
    services.objects[&far].addLights = { &point.active };
    AddVisible(far, Vector3f(0, 0, 9));
    AddVisible(near, Vector3f(0, 0, 3));
    RenderFrame();
    // Equal lights share the base set-up; each additive light is set up again for every object.
    const std::vector<std::string> expected
        = { "base:none", "near:0", "far:0", "add:7@100", "near:0", "add:7@100", "far:0" };
    EXPECT_EQ(expected, DrawsAndSetUps());
}

TEST_F(ForwardLightingTest, AnAdditivePassDrawsOncePerLightUnbatchedWithLocalLightsScissored)
{
    HandLitServices services(m_Log);
    HandLight sun(1, kLightDirectional);
    HandLight point(7, kLightPoint, Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    HandLight spot(8, kLightSpot, Rectf(0.0f, 0.5f, 0.5f, 0.5f));
    Shader* shader = MakeLoopShader(LoopTestPass("ForwardBase") + LoopTestPass("ForwardAdd"));
    Velto::Material* material = MakeLoopMaterial(shader);
    LoopTestRenderer& a = MakeRenderer("a", { material });
    LoopTestRenderer& b = MakeRenderer("b", { material });
    a.allowsBatching = b.allowsBatching = true;
    for (LoopTestRenderer* renderer : { &a, &b })
    {
        HandLitServices::ObjectLights& lights = services.objects[renderer];
        lights.mainLight = &sun.active;
        lights.addLights = { &point.active, &spot.active };
        lights.lastAddLightFade = 0.5f;
    }
    AddVisible(a, Vector3f(0, 0, 4));
    AddVisible(b, Vector3f(1, 0, 4));
    Device().ClearCalls();
    RenderFrame();
    // Only the last additive light is faded.
    const std::vector<std::string> expected
        = { "base:1", "a:0", "b:0", "add:7@100", "a:0", "add:8@50", "a:0", "add:7@100", "b:0", "add:8@50", "b:0" };
    EXPECT_EQ(expected, DrawsAndSetUps());
    EXPECT_EQ(4, CountDeviceCalls("SetScissorRect(")) << "the local lights' passes keep to their rectangles";
    EXPECT_EQ(4, CountDeviceCalls("DisableScissor(")) << "each pass gives the scissor back";
    EXPECT_FALSE(Device().IsScissorEnabled());
}

TEST_F(ForwardLightingTest, AdditiveScissorRectanglesAreTheLightsScreenRectanglesInPixels)
{
    HandLitServices services(m_Log);
    HandLight point(7, kLightPoint, Rectf(0.25f, 0.5f, 0.5f, 0.25f));
    Shader* shader = MakeLoopShader(LoopTestPass("ForwardBase") + LoopTestPass("ForwardAdd"));
    LoopTestRenderer& lit = MakeRenderer("lit", { MakeLoopMaterial(shader) });
    services.objects[&lit].addLights = { &point.active };
    AddVisible(lit, Vector3f(0, 0, 4));
    Device().ClearCalls();
    RenderFrame();
    const Rectf view = m_Camera->GetRenderLoop().GetContext().renderRect;
    RectT<int> expected = RectfToRectInt(
        Rectf(view.x + 0.25f * view.width, view.y + 0.5f * view.height, 0.5f * view.width, 0.25f * view.height));
    ApplyViewportOffsetIfNeeded(GetGfxDevice(), expected);
    const std::string call = "SetScissorRect(" + std::to_string(expected.x) + ", " + std::to_string(expected.y) + ", "
        + std::to_string(expected.width) + ", " + std::to_string(expected.height) + ")";
    const std::vector<std::string>& calls = Device().GetCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), call)) << call;
}

TEST_F(ForwardLightingTest, BaseSetUpFollowsTheObjectsLightsAndIsSkippedWhileTheyAreEqual)
{
    HandLitServices services(m_Log);
    HandLight first(1, kLightDirectional);
    HandLight second(2, kLightDirectional);
    Shader* shader = MakeLoopShader(LoopTestPass("ForwardBase"));
    Velto::Material* material = MakeLoopMaterial(shader);
    LoopTestRenderer& a = MakeRenderer("a", { material });
    LoopTestRenderer& b = MakeRenderer("b", { material });
    LoopTestRenderer& c = MakeRenderer("c", { material });
    services.objects[&a].mainLight = &first.active;
    services.objects[&b].mainLight = &first.active;
    services.objects[&c].mainLight = &second.active;
    AddVisible(a, Vector3f(0, 0, 2));
    AddVisible(b, Vector3f(0, 0, 2.5f));
    AddVisible(c, Vector3f(0, 0, 3));
    RenderFrame();
    const std::vector<std::string> expected = { "base:1", "a:0", "b:0", "base:2", "c:0" };
    EXPECT_EQ(expected, DrawsAndSetUps());
    ASSERT_EQ(3u, services.seenParams.size());
    EXPECT_EQ(FindForwardLightsParams::kNoAddPass, services.seenParams[0].flags)
        << "a shader without an additive pass takes every light in its base pass";
}

TEST_F(ForwardLightingTest, VertexLitPassesTakeTheBlocksVertexLightsAndAlwaysPassesNone)
{
    HandLitServices services(m_Log);
    HandLight a(1, kLightPoint), b(2, kLightPoint), c(3, kLightSpot);
    Shader* shader = MakeLoopShader(LoopTestPass("Vertex") + LoopTestPass("Always"));
    LoopTestRenderer& lit = MakeRenderer("lit", { MakeLoopMaterial(shader) });
    services.objects[&lit].vertexLights = { &a.active, &b.active, &c.active };
    AddVisible(lit, Vector3f(0, 0, 4));
    RenderFrame(kRenderingPathVertexLit);
    const std::vector<std::string> expected = { "vertex:3", "lit:0", "vertex:0", "lit:0" };
    EXPECT_EQ(expected, m_Log);
    ASSERT_EQ(1u, services.seenParams.size());
    EXPECT_EQ(FindForwardLightsParams::kVertexLightsOnly, services.seenParams[0].flags);
    EXPECT_EQ(0, services.seenParams[0].maxPixelLights) << "the vertex-lit path has no pixel lights";
}

TEST(ForwardShadowReceivers, ReceiversGrowTheirLightsMapAndLocalLightsBeyondTheShadowDistanceGetNone)
{
    HandLight sun(1, kLightDirectional);
    HandLight nearPoint(2, kLightPoint);
    HandLight farPoint(3, kLightPoint);
    // The camera looks down -z from the origin; range 10 each.
    nearPoint.data.m_LocalToWorld.SetTranslate(Vector3f(0, 0, -30));
    farPoint.data.m_LocalToWorld.SetTranslate(Vector3f(0, 0, -80));
    const Matrix4x4f worldToCamera = Matrix4x4f::identity;
    dynamic_array<ForwardShadowMap> maps(kMemTempAlloc);
    const AABB first(Vector3f(0, 0, -5), Vector3f(1, 1, 1));
    const AABB second(Vector3f(4, 0, -5), Vector3f(1, 1, 1));

    struct Case
    {
        const HandLight* light;
        const AABB* bounds;
        size_t mapsAfter;
    };
    const Case cases[] = {
        { &sun, &first, 1 },
        { &sun, &second, 1 },
        { &nearPoint, &first, 2 },
        { &farPoint, &first, 2 },
    };
    for (const Case& c : cases)
    {
        AddForwardShadowReceiver(*c.bounds, c.light->active, worldToCamera, maps, 50.0f);
        EXPECT_EQ(c.mapsAfter, maps.size()) << "light " << c.light->data.m_InstanceID;
    }
    ASSERT_EQ(2u, maps.size());
    EXPECT_EQ(&sun.active, maps[0].light);
    EXPECT_EQ(Vector3f(-1, -1, -6), maps[0].receiverBounds.m_Min);
    EXPECT_EQ(Vector3f(5, 1, -4), maps[0].receiverBounds.m_Max);
    EXPECT_EQ(&nearPoint.active, maps[1].light);
    EXPECT_EQ(nullptr, maps[1].jobHeader);
    EXPECT_EQ(nullptr, maps[1].texture);
}
