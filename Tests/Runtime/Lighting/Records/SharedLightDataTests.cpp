#include "Runtime/Lighting/Records/SharedLightData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

namespace
{
// Counts the command-buffer lists alive, so copies and deletions can be checked.
class CountingLightEvents : public LightRenderEvents
{
public:
    explicit CountingLightEvents(int& alive, int& executed)
        : m_Alive(alive)
        , m_Executed(executed)
    {
        ++m_Alive;
    }
    ~CountingLightEvents() override { --m_Alive; }
    LightRenderEvents* Clone() const override
    {
        return VELTO_NEW(CountingLightEvents, kMemRenderer)(m_Alive, m_Executed);
    }
    void Execute(RenderLightEventType event, ShaderPassContext&) override { m_Executed = m_Executed * 10 + event + 1; }
    void RemoveAll() override { }
    int GetCommandBufferCount() const override { return 1; }

private:
    int& m_Alive;
    int& m_Executed;
};

SharedLightData* NewLight()
{
    return VELTO_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
}
} // namespace

TEST(SharedLightDataTest, CheckConsistencyClampsOutOfRangeValues)
{
    struct Case
    {
        float range, spotAngle, nearPlane;
        int lightmapping;
        float wantSpotAngle, wantNearPlane;
        int wantLightmapping;
    };
    const Case cases[] = {
        { 5.0f, 0.0f, 0.0f, 3, 1.0f, 0.05f, 4 },
        { 50.0f, 200.0f, 0.0f, 0, 179.0f, 0.1f, 4 },
        { 10.0f, 30.0f, 20.0f, 2, 30.0f, 10.0f, 2 },
        { 10.0f, 30.0f, 1.0f, 8, 30.0f, 1.0f, 4 },
    };
    for (const Case& c : cases)
    {
        SharedLightData* light = NewLight();
        light->m_Range = c.range;
        light->m_SpotAngle = c.spotAngle;
        light->m_Shadows.m_NearPlane = c.nearPlane;
        light->m_Lightmapping = c.lightmapping;
        light->CheckConsistency();
        EXPECT_FLOAT_EQ(c.wantSpotAngle, light->m_SpotAngle) << c.spotAngle;
        EXPECT_FLOAT_EQ(c.wantNearPlane, light->m_Shadows.m_NearPlane) << c.range;
        EXPECT_EQ(c.wantLightmapping, light->m_Lightmapping) << c.lightmapping;
        light->Release();
    }
}

TEST(SharedLightDataTest, LightmapModeForRenderFollowsTypeAndBaking)
{
    struct Case
    {
        int type;
        bool lightmapped;
        int lightmapping;
        int want;
    };
    const Case cases[] = {
        { kLightArea, false, 4, kLightmapModeBaked },
        { kLightPoint, false, 1, kLightmapModeRealtime },
        { kLightSpot, true, 1, kLightmapModeMixed },
        { kLightDirectional, true, 2, kLightmapModeBaked },
    };
    for (const Case& c : cases)
    {
        SharedLightData* light = NewLight();
        light->m_Type = c.type;
        light->m_ActuallyLightmapped = c.lightmapped;
        light->m_Lightmapping = c.lightmapping;
        EXPECT_EQ(c.want, GetLightmapModeForRender(*light)) << c.type;
        light->Release();
    }
}

TEST(SharedLightDataTest, CloneKeepsTheHeldSnapshotAndCopiesTheCommandBuffers)
{
    int alive = 0;
    int executed = 0;
    SharedLightData* held = NewLight();
    held->m_Color = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    held->SetRenderEvents(VELTO_NEW(CountingLightEvents, kMemRenderer)(alive, executed));

    SharedLightData* copy = held->Clone(kMemRenderer);
    copy->m_Color = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(1, copy->GetRefCount());
    EXPECT_EQ(2, alive);
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), held->m_Color);
    EXPECT_NE(held->GetRenderEvents(), copy->GetRenderEvents());

    ShaderPassContext context;
    copy->InvokeCommandBuffer(kRenderLightEventAfterShadowMap, context);
    EXPECT_EQ(2, executed);

    held->Release();
    EXPECT_EQ(1, alive);
    copy->Release();
    EXPECT_EQ(0, alive);
}

TEST(SharedLightDataTest, ActiveLightsReleaseDropsTheirReferences)
{
    SharedLightData* light = NewLight();
    {
        ActiveLights active;
        for (int i = 0; i < 2; ++i)
        {
            light->AddRef();
            ActiveLight record;
            record.light = light;
            active.lights.push_back(record);
        }
        active.numDirLights = 2;
        active.hasMainLight = 1;
        EXPECT_EQ(3, light->GetRefCount());
        active.Release();
        EXPECT_EQ(1, light->GetRefCount());
        EXPECT_EQ(0, active.numDirLights);
        EXPECT_EQ(0, active.hasMainLight);
        light->AddRef();
        ActiveLight record;
        record.light = light;
        active.lights.push_back(record);
    }
    EXPECT_EQ(1, light->GetRefCount());
    light->Release();
}
