#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ScriptRenderTargets.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Surfaces of the screen (back buffer) and of render textures.
struct Surfaces
{
    RenderSurfaceBase screen[2] = {};
    RenderSurfaceBase texture[10] = {};
    Surfaces() { screen[0].backBuffer = screen[1].backBuffer = 1; }
};

ScriptingRenderBuffer Buffer(RenderSurfaceBase* surface, int32_t id = 0)
{
    return ScriptingRenderBuffer { id, surface };
}

unsigned s_Count = 0;
bool Raised(
    unsigned colorCount, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth, const char* expected)
{
    const char* message = ValidateRenderBuffersFromScript(colorCount, colors, depth, s_Count);
    if (expected == nullptr)
        return message == nullptr;
    return message != nullptr && strcmp(message, expected) == 0;
}
} // namespace

TEST(ScriptRenderTargetsTest, BadRequestsNameTheirFault)
{
    Surfaces s;
    const ScriptingRenderBuffer screenColor = Buffer(&s.screen[0]);
    const ScriptingRenderBuffer screenDepth = Buffer(&s.screen[1]);
    const ScriptingRenderBuffer textureColor = Buffer(&s.texture[0], 5);
    const ScriptingRenderBuffer textureDepth = Buffer(&s.texture[1], 5);
    const ScriptingRenderBuffer noSurface = Buffer(nullptr, 5);
    const ScriptingRenderBuffer mixed[] = { textureColor, screenColor };
    const ScriptingRenderBuffer secondBad[] = { textureColor, noSurface };

    EXPECT_TRUE(Raised(0, &textureColor, &textureDepth,
        "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array."));
    EXPECT_TRUE(Raised(1, &textureColor, nullptr, "Graphics.SetRenderTarget called with bad depth RenderBuffer."));
    EXPECT_TRUE(Raised(1, &textureColor, &noSurface, "Graphics.SetRenderTarget called with bad depth RenderBuffer."));
    EXPECT_TRUE(Raised(2, secondBad, &textureDepth, "Graphics.SetRenderTarget called with bad color RenderBuffer."));
    EXPECT_TRUE(Raised(2, mixed, &textureDepth,
        "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen "
        "RenderBuffers."));
    EXPECT_TRUE(Raised(1, &screenColor, &textureDepth,
        "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from "
        "RenderTexture"));
    EXPECT_TRUE(Raised(1, &textureColor, &screenDepth,
        "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from "
        "RenderTexture"));
    EXPECT_TRUE(Raised(1, &screenColor, &screenDepth, nullptr));
    EXPECT_EQ(1u, s_Count);
}

TEST(ScriptRenderTargetsTest, TenColourBuffersGiveEightAndOnlyTheFirstEightAreChecked)
{
    Surfaces s;
    ScriptingRenderBuffer colors[10];
    for (int i = 0; i < 10; ++i)
        colors[i] = Buffer(&s.texture[i], i + 1);
    colors[8].surface = nullptr;
    colors[9] = Buffer(&s.screen[0]);
    RenderSurfaceBase depthSurface = {};
    const ScriptingRenderBuffer depth = Buffer(&depthSurface, 1);
    EXPECT_TRUE(Raised(10, colors, &depth, nullptr));
    EXPECT_EQ(8u, s_Count);
}

namespace
{
struct FakeRenderTextures
{
    RenderSurfaceBase colorSurface = {};
    bool found = true;
    int backBufferActivations = 0;
    GfxRenderTargetSetup applied;
    unsigned appliedCount = 0;
};
FakeRenderTextures* s_Textures = nullptr;

class ScriptSetRenderTargetTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        s_Textures = &m_Textures;
        m_SavedHooks = GetScriptRenderTargetHooks();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasRenderToTexture = true;
        ScriptRenderTargetHooks& hooks = GetScriptRenderTargetHooks();
        hooks.findRenderTexture = [](int32_t id) -> RenderTexture*
        { return s_Textures->found && id != 0 ? reinterpret_cast<RenderTexture*>(s_Textures) : nullptr; };
        hooks.getColorSurface = [](RenderTexture*) { return &s_Textures->colorSurface; };
        hooks.setActive = [](RenderTexture* texture, int, CubemapFace, unsigned)
        {
            if (texture == nullptr)
                ++s_Textures->backBufferActivations;
        };
        hooks.setActiveSetup = [](const GfxRenderTargetSetup& setup, RenderTexture**, unsigned count, unsigned)
        {
            s_Textures->applied = setup;
            s_Textures->appliedCount = count;
        };
    }
    void TearDown() override
    {
        GetScriptRenderTargetHooks() = m_SavedHooks;
        GetGraphicsCaps() = m_SavedCaps;
        s_Textures = nullptr;
        GfxDeviceTest::TearDown();
    }
    FakeRenderTextures m_Textures;

private:
    ScriptRenderTargetHooks m_SavedHooks;
    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(ScriptSetRenderTargetTest, SimpleFormTakesAndClearsThePendingActions)
{
    RenderSurfaceBase color = {}, depth = {};
    color.loadAction = 2;
    color.storeAction = 1;
    depth.loadAction = 1;
    depth.storeAction = 2;
    const ScriptingRenderBuffer colorBuffer = Buffer(&color, 7);
    const ScriptingRenderBuffer depthBuffer = Buffer(&depth, 7);
    SetRenderTargetFromScript(1, &colorBuffer, &depthBuffer, 2, -1);
    EXPECT_EQ(1u, m_Textures.appliedCount);
    EXPECT_EQ(&color, m_Textures.applied.color[0].object);
    EXPECT_EQ(&depth, m_Textures.applied.depth.object);
    EXPECT_EQ(2, m_Textures.applied.mipLevel);
    EXPECT_EQ(2, m_Textures.applied.colorLoadAction[0]);
    EXPECT_EQ(1, m_Textures.applied.colorStoreAction[0]);
    EXPECT_EQ(1, m_Textures.applied.depthLoadAction);
    EXPECT_EQ(2, m_Textures.applied.depthStoreAction);
    EXPECT_EQ(0, color.loadAction + color.storeAction + depth.loadAction + depth.storeAction);
}

TEST_F(ScriptSetRenderTargetTest, AMissingOrScreenTextureMakesTheBackBufferCurrent)
{
    RenderSurfaceBase color = {}, depth = {};
    const ScriptingRenderBuffer colorBuffer = Buffer(&color, 7);
    const ScriptingRenderBuffer depthBuffer = Buffer(&depth, 7);
    const int actions[1] = { 0 };
    m_Textures.found = false;
    SetRenderTargetFromScript(1, &colorBuffer, &depthBuffer, 0, -1, actions, actions, 0, 0);
    m_Textures.found = true;
    m_Textures.colorSurface.backBuffer = 1;
    SetRenderTargetFromScript(1, &colorBuffer, &depthBuffer, 0, -1, actions, actions, 0, 0);
    m_Textures.colorSurface.backBuffer = 0;
    GetGraphicsCaps().hasRenderToTexture = false;
    SetRenderTargetFromScript(1, &colorBuffer, &depthBuffer, 0, -1, actions, actions, 0, 0);
    EXPECT_EQ(3, m_Textures.backBufferActivations);
    EXPECT_EQ(0u, m_Textures.appliedCount);
}
