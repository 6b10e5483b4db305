#include "Runtime/Lighting/LightCulling.h"

#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Lighting/LightingTestSupport.h"

#include <gtest/gtest.h>

TEST(LightCullingTest, DirectionalLightsPutTheBrightestFirst)
{
    struct Light
    {
        float intensity;
        int renderMode;
        int shadows;
    };
    struct Case
    {
        const char* what;
        std::vector<Light> lights;
        int hasMainLight;
        // Index into lights of each record, in record order.
        std::vector<int> order;
    };
    const Case cases[] = {
        { "equal brightness keeps the first", { { 1.0f, 0, 0 }, { 1.0f, 0, 0 } }, 1, { 0, 1 } },
        { "a brighter second light leads", { { 1.0f, 0, 0 }, { 2.0f, 0, 0 } }, 1, { 1, 0 } },
        { "not important is never main", { { 1.0f, kLightRenderModeNotImportant, 0 } }, 0, { 0 } },
        { "a shadowed light outweighs up to sixteen times", { { 4.0f, 0, 0 }, { 0.5f, 0, kShadowHard } }, 1, { 1, 0 } },
    };
    for (const Case& c : cases)
    {
        LightingTestScope scope;
        std::vector<const SharedLightData*> made;
        for (const Light& light : c.lights)
            made.push_back(&scope.AddDirectional(light.intensity, light.renderMode, light.shadows).GetData());
        ActiveLights active;
        CullLights(scope.culling, scope.shadowCull, active);
        ASSERT_EQ(c.order.size(), active.lights.size()) << c.what;
        EXPECT_EQ(c.hasMainLight, active.hasMainLight) << c.what;
        EXPECT_EQ(static_cast<int>(c.order.size()), active.numDirLights) << c.what;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(made[c.order[i]], active.lights[i].light) << c.what;
    }
}

TEST(LightCullingTest, LocalLightsSplitIntoOnScreenAndFadingOffScreen)
{
    LightingTestScope scope;
    // The view's right plane is x = 5; each light has range 1.
    const SharedLightData& inside = scope.AddLight(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f), 1.0f).GetData();
    const SharedLightData& fading = scope.AddLight(kLightPoint, Vector3f(6.5f, 0.0f, -10.0f), 1.0f).GetData();
    scope.AddLight(kLightPoint, Vector3f(7.0f, 0.0f, -10.0f), 1.0f);
    const SharedLightData& spot = scope.AddLight(kLightSpot, Vector3f(0.0f, 0.0f, -20.0f), 1.0f).GetData();
    scope.AddDirectional(1.0f);

    ActiveLights active;
    CullLights(scope.culling, scope.shadowCull, active);
    ASSERT_EQ(4u, active.lights.size());
    EXPECT_EQ(1, active.numDirLights);
    EXPECT_EQ(1, active.numOnscreenSpotLights);
    EXPECT_EQ(1, active.numOnscreenPointLights);
    EXPECT_EQ(0, active.numOffscreenSpotLights);
    EXPECT_EQ(1, active.numOffscreenPointLights);

    EXPECT_EQ(&spot, active.lights[1].light);
    const ActiveLight& onScreen = active.lights[2];
    EXPECT_EQ(&inside, onScreen.light);
    EXPECT_EQ(1, onScreen.visibleOnScreen);
    // The light's box spans x and y in [-1, 1] of the ten-unit view.
    EXPECT_NEAR(0.4f, onScreen.screenRect.x, 1e-4f);
    EXPECT_NEAR(0.2f, onScreen.screenRect.width, 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, onScreen.fade);

    const ActiveLight& offScreen = active.lights[3];
    EXPECT_EQ(&fading, offScreen.light);
    EXPECT_EQ(1, offScreen.isOffscreen);
    EXPECT_EQ(0, offScreen.visibleOnScreen);
    EXPECT_NEAR(0.5f, offScreen.fade, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, offScreen.screenRect.width);
}

TEST(LightCullingTest, HeldRecordsKeepTheirSnapshot)
{
    LightingTestScope scope;
    RuntimeLight& light = scope.AddDirectional(1.0f);
    ActiveLights active;
    CullLights(scope.culling, scope.shadowCull, active);
    const SharedLightData* held = active.lights[0].light;
    EXPECT_EQ(2, held->GetRefCount());

    light.SetColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_NE(held, &light.GetData());
    EXPECT_EQ(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), held->m_Color);
    EXPECT_EQ(1, light.GetData().GetRefCount());
}

TEST(LightCullingTest, ShadowRangeByPlaneOrBySphere)
{
    LightingTestScope scope;
    const AABB near(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const AABB far(Vector3f(0.0f, 0.0f, -70.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(IsObjectWithinShadowRange(scope.shadowCull, near));
    EXPECT_FALSE(IsObjectWithinShadowRange(scope.shadowCull, far));

    scope.shadowCull.useSphereCulling = 1;
    scope.shadowCull.shadowCullCenter = Vector3f(0.0f, 0.0f, -70.0f);
    scope.shadowCull.shadowCullRadius = 5.0f;
    scope.shadowCull.shadowCullSquareRadius = 25.0f;
    EXPECT_FALSE(IsObjectWithinShadowRange(scope.shadowCull, near));
    EXPECT_TRUE(IsObjectWithinShadowRange(scope.shadowCull, far));
}

TEST(LightCullingTest, NoLightManagerFindsNothing)
{
    SceneCullingParameters culling;
    ShadowCullData shadowCull;
    ActiveLights active;
    active.hasMainLight = 1;
    CullLights(culling, shadowCull, active);
    EXPECT_TRUE(active.lights.empty());
    EXPECT_EQ(0, active.hasMainLight);
}
TEST(LightCullingTest, AVisibleLightWithoutARectangleIsDrawnOffScreenAfterTheFadingOnes)
{
    LightingTestScope scope;
    // Behind the camera, pointing away: the spot's sphere reaches the near plane, its cone does not.
    const SharedLightData& behind = scope.AddLight(kLightSpot, Vector3f(0.0f, 0.0f, 0.0f), 1.0f).GetData();
    const SharedLightData& fading = scope.AddLight(kLightSpot, Vector3f(7.0f, 0.0f, -10.0f), 1.5f).GetData();

    ActiveLights active;
    CullLights(scope.culling, scope.shadowCull, active);
    ASSERT_EQ(2u, active.lights.size());
    EXPECT_EQ(0, active.numOnscreenSpotLights);
    EXPECT_EQ(2, active.numOffscreenSpotLights);
    EXPECT_EQ(&fading, active.lights[0].light);
    EXPECT_LT(active.lights[0].fade, 1.0f);
    const ActiveLight& moved = active.lights[1];
    EXPECT_EQ(&behind, moved.light);
    EXPECT_FLOAT_EQ(1.0f, moved.fade);
    EXPECT_EQ(0, moved.visibleOnScreen);
    EXPECT_EQ(1, moved.isOffscreen);
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.0f, 0.0f), moved.screenRect);
}

TEST(LightCullingTest, AMixedLightBeyondTheShadowDistanceIsNotDrawnOnScreen)
{
    const struct
    {
        const char* what;
        bool mixed;
        float depth;
        uint8_t visible;
    } cases[] = {
        { "mixed beyond the shadow distance", true, 70.0f, 0 },
        { "mixed within it", true, 20.0f, 1 },
        { "realtime beyond it", false, 70.0f, 1 },
    };
    for (const auto& c : cases)
    {
        LightingTestScope scope;
        RuntimeLight& spot = scope.AddLight(kLightSpot, Vector3f(0.0f, 0.0f, -c.depth), 1.0f);
        spot.GetWritableData().m_ActuallyLightmapped = c.mixed;
        spot.GetWritableData().m_Lightmapping = 1;
        ActiveLights active;
        CullLights(scope.culling, scope.shadowCull, active);
        ASSERT_EQ(1u, active.lights.size()) << c.what;
        const ActiveLight& record = active.lights[0];
        EXPECT_EQ(1, active.numOnscreenSpotLights) << c.what;
        EXPECT_EQ(c.mixed ? kLightmapModeMixed : kLightmapModeRealtime, record.lightmapModeForRender) << c.what;
        EXPECT_EQ(c.visible, record.visibleOnScreen) << c.what;
        EXPECT_EQ(c.visible != 0, record.screenRect.width > 0.0f) << c.what;
    }
}

// Culling meets the light every frame: a type it cannot place is reported once for the light, and
// again only when the light's type changes.
TEST(LightCullingTest, AnUnsupportedLightTypeIsReportedOncePerLightUntilItsTypeChanges)
{
    // Area lights are baked and never culled; types past them are nothing culling knows.
    const int kUnsupportedType = kLightArea + 1;
    const int kOtherUnsupportedType = kLightArea + 4;
    LightingTestScope scope;
    RuntimeLight& odd = scope.AddLight(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f), 1.0f);
    odd.GetWritableData().m_Type = kUnsupportedType;
    RuntimeLight& other = scope.AddLight(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f), 1.0f);
    other.GetWritableData().m_Type = kUnsupportedType;
    const auto cullFrames = [&scope](int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            ActiveLights active;
            CullLights(scope.culling, scope.shadowCull, active);
            EXPECT_TRUE(active.lights.empty());
        }
    };

    ConsoleCapture console;
    cullFrames(5);
    EXPECT_EQ(2, console.Count("Unsupported light type")) << "once for each light";

    console.Clear();
    odd.GetWritableData().m_Type = kOtherUnsupportedType;
    cullFrames(5);
    EXPECT_EQ(1, console.Count("Unsupported light type")) << "the changed light only";

    console.Clear();
    odd.GetWritableData().m_Type = kLightPoint;
    {
        ActiveLights active;
        CullLights(scope.culling, scope.shadowCull, active);
        EXPECT_EQ(1u, active.lights.size());
    }
    odd.GetWritableData().m_Type = kOtherUnsupportedType;
    cullFrames(3);
    EXPECT_EQ(1, console.Count("Unsupported light type")) << "mended, then broken again";
}
