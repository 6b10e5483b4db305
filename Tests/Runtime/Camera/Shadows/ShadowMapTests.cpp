#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapPreparation.h"
#include "Runtime/Camera/Shadows/ShadowMapRendering.h"
#include "Runtime/Camera/Shadows/ShadowReceivers.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

TEST(ShadowMapSizeTest, SizeByLightTypeResolutionAndViewport)
{
    struct Case
    {
        const char* what;
        int lightType;
        int shift;
        float viewport;
        Rectf screenRect;
        bool largeMemory;
        int want;
    };
    const Case cases[] = {
        { "a tiny spot rectangle", kLightSpot, 0, 800.0f, Rectf(0.5f, 0.5f, 0.001f, 0.001f), false, 16 },
        { "a spot rectangle of 100 texels, doubled", kLightSpot, 0, 1000.0f, Rectf(0.0f, 0.0f, 0.1f, 0.05f), false,
            256 },
        { "a spot capped without much memory", kLightSpot, 0, 1000.0f, Rectf(0.0f, 0.0f, 1.0f, 1.0f), false, 1024 },
        { "a point light is not doubled", kLightPoint, 0, 1000.0f, Rectf(0.0f, 0.0f, 0.1f, 0.05f), false, 128 },
        { "a point light caps lower", kLightPoint, 0, 1000.0f, Rectf(0.0f, 0.0f, 1.0f, 1.0f), true, 1024 },
        { "a directional light never under 32", kLightDirectional, 3, 1.0f, Rectf(), false, 32 },
        { "a directional light from the viewport", kLightDirectional, 1, 200.0f, Rectf(), false, 512 },
        { "a directional light capped", kLightDirectional, 0, 1920.0f, Rectf(), false, 2048 },
        { "with much memory higher", kLightDirectional, 0, 1920.0f, Rectf(), true, 4096 },
        { "an area light", kLightArea, 0, 1920.0f, Rectf(), true, 128 },
    };
    for (const Case& c : cases)
    {
        ShadowMapSizeInputs inputs;
        inputs.lightType = c.lightType;
        inputs.resolutionShift = c.shift;
        inputs.viewportWidth = inputs.viewportHeight = c.viewport;
        inputs.lightScreenRect = c.screenRect;
        inputs.largeMemory = c.largeMemory;
        EXPECT_EQ(c.want, CalculateShadowMapSize(inputs)) << c.what;
    }
}

TEST(ShadowMapSizeTest, CascadeTilesAndTheirViewports)
{
    struct Case
    {
        int cascades;
        int width, height;
        int tilesAcross, tilesDown;
        RectInt lastTile;
    };
    // Two cascades share a map twice as wide as high, four a 2x2 grid; a single cascade keeps a
    // one-texel border that stays at the cleared depth.
    const Case cases[] = {
        { 1, 512, 512, 1, 1, RectInt(1, 1, 510, 510) },
        { 2, 1024, 512, 2, 1, RectInt(512, 0, 512, 512) },
        { 4, 1024, 1024, 2, 2, RectInt(512, 512, 512, 512) },
    };
    for (const Case& c : cases)
    {
        ShadowMapJobHeader* header = VELTO_NEW(ShadowMapJobHeader, kMemTempJobAlloc);
        header->cascadeCount = c.cascades;
        header->width = c.width;
        header->height = c.height;
        CalculateCascadeLayout(c.cascades, header->tilesAcross, header->tilesDown);
        EXPECT_EQ(c.tilesAcross, header->tilesAcross) << c.cascades;
        EXPECT_EQ(c.tilesDown, header->tilesDown) << c.cascades;
        header->tileWidth = header->width / header->tilesAcross;
        header->tileHeight = header->height / header->tilesDown;
        EXPECT_EQ(header->tileWidth, header->tileHeight) << "square tiles";
        const RectInt tile = CalculateShadowTileViewport(*header, c.cascades - 1);
        EXPECT_EQ(c.lastTile.x, tile.x) << c.cascades;
        EXPECT_EQ(c.lastTile.y, tile.y) << c.cascades;
        EXPECT_EQ(c.lastTile.width, tile.width) << c.cascades;
        EXPECT_EQ(c.lastTile.height, tile.height) << c.cascades;
        EXPECT_EQ(1, header->GetRefCount());
        ReleaseShadowMapJobHeader(header);
    }
}

TEST(ShadowMapPreparationTest, EmptyReceiverBoundsGetNoMap)
{
    CullResults results;
    ActiveLight light;
    light.lightType = kLightDirectional;
    light.shadowedLightIndex = 0;
    EXPECT_EQ(nullptr, PrepareShadowMaps(results, light, MinMaxAABB()));
}

TEST(ShadowReceiversTest, LodFadesCompareBySignAndSixteenths)
{
    struct Case
    {
        float a, b;
        bool equal;
    };
    const Case cases[] = {
        { -0.5f, -0.5000004f, true },
        { 0.30f, 0.32f, false },
        { 0.0f, -0.0f, true },
        { 0.0f, 0.01f, false },
        { 0.26f, 0.30f, true },
        { -0.5f, -0.51f, false },
        { -0.1f, 0.1f, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, LodFadeEqual(c.a, c.b)) << c.a << " " << c.b;
}

TEST(ShadowReceiversTest, ShadowKeywordsByLightAndMode)
{
    struct Case
    {
        const char* what;
        int lightType;
        int shadowType;
        bool screenSpace;
        bool softAllowed;
        std::vector<const char*> on;
        std::vector<const char*> off;
    };
    // The default quality level fits its cascades stably, which turns split spheres on.
    const Case cases[] = {
        { "hard directional", kLightDirectional, kShadowHard, false, true, { "SHADOWS_DEPTH", "SHADOWS_SPLIT_SPHERES" },
            { "SHADOWS_OFF", "SHADOWS_SOFT", "SHADOWS_CUBE", "SHADOWS_SCREEN" } },
        { "soft spot", kLightSpot, kShadowSoft, false, true, { "SHADOWS_DEPTH", "SHADOWS_SOFT" },
            { "SHADOWS_SPLIT_SPHERES", "SHADOWS_CUBE" } },
        { "soft not allowed", kLightSpot, kShadowSoft, false, false, { "SHADOWS_DEPTH" }, { "SHADOWS_SOFT" } },
        { "point", kLightPoint, kShadowHard, false, true, { "SHADOWS_CUBE" }, { "SHADOWS_DEPTH", "SHADOWS_SCREEN" } },
        { "screen space", kLightDirectional, kShadowHard, true, true, { "SHADOWS_SCREEN" },
            { "SHADOWS_DEPTH", "SHADOWS_CUBE" } },
    };
    for (const Case& c : cases)
    {
        ShaderPassContext context;
        SetNoShadowsKeywords(context);
        SetShadowsKeywords(context, c.lightType, c.shadowType, c.screenSpace, c.softAllowed);
        for (const char* name : c.on)
            EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create(name))) << c.what << " " << name;
        for (const char* name : c.off)
            EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create(name))) << c.what << " " << name;
    }
    ShaderPassContext context;
    SetShadowsKeywords(context, kLightDirectional, kShadowHard, false, true);
    SetNoShadowsKeywords(context);
    EXPECT_TRUE(context.keywords.IsEnabled(keywords::Create("SHADOWS_OFF")));
    EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create("SHADOWS_DEPTH")));
    EXPECT_FALSE(context.keywords.IsEnabled(keywords::Create("SHADOWS_SPLIT_SPHERES")));
}

TEST(ShadowMapCacheTest, TheFirstMapOfALightStays)
{
    ShadowMapCache cache;
    ShadowCachingData first;
    first.cascadeCount = 2;
    ShadowCachingData second;
    second.cascadeCount = 4;
    StoreShadowMapInCache(&cache, first, 7);
    StoreShadowMapInCache(&cache, second, 7);
    ASSERT_NE(nullptr, FindShadowMapInCache(&cache, 7));
    EXPECT_EQ(2, FindShadowMapInCache(&cache, 7)->cascadeCount);
    EXPECT_EQ(nullptr, FindShadowMapInCache(&cache, 8));
    ClearShadowMapCache(&cache);
    EXPECT_EQ(nullptr, FindShadowMapInCache(&cache, 7));
}
