#include "Runtime/Player/Cursors.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Cursors;

namespace
{
// Textures are plain records here; the cursor code only passes their pointers back.
struct FakeTexture
{
    int instanceID;
    int textureID;
    int width;
    int height;
    bool loaded = true;
};

Texture2D* AsTexture(FakeTexture& texture)
{
    return reinterpret_cast<Texture2D*>(&texture);
}

class FakeCursorServices : public CursorServices
{
public:
    static FakeTexture& Of(Texture2D& texture) { return reinterpret_cast<FakeTexture&>(texture); }

    int GetTextureInstanceID(Texture2D& texture) override { return Of(texture).instanceID; }
    Texture2D* ResolveTexture(int instanceID) override
    {
        for (FakeTexture* texture : m_Textures)
            if (texture->instanceID == instanceID && texture->loaded)
                return AsTexture(*texture);
        return nullptr;
    }
    int GetUnscaledTextureID(Texture2D& texture) override { return Of(texture).textureID; }
    int GetGLWidth(Texture2D& texture) override { return Of(texture).width; }
    int GetGLHeight(Texture2D& texture) override { return Of(texture).height; }
    bool GetShowCursor() override { return m_ShowCursor; }
    Vector2f GetMousePosition() override { return m_Mouse; }
    void BeginScreenDrawing() override { m_Calls.push_back("begin"); }
    void DrawGUITexture(const Rectf& rect, Texture2D& texture, ColorRGBA32 color) override
    {
        m_Calls.push_back("draw");
        m_Rect = rect;
        m_Drawn = &Of(texture);
        m_Color = color;
    }
    void EndScreenDrawing() override { m_Calls.push_back("end"); }

    std::vector<FakeTexture*> m_Textures;
    bool m_ShowCursor = true;
    Vector2f m_Mouse { 0, 0 };
    std::vector<std::string> m_Calls;
    Rectf m_Rect;
    FakeTexture* m_Drawn = nullptr;
    ColorRGBA32 m_Color { 0, 0, 0, 0 };
};

class CursorsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Services.m_Textures = { &m_Arrow, &m_Hand };
        SetCursorServices(&m_Services);
    }
    void TearDown() override
    {
        CleanupCursors();
        SetCursorServices(nullptr);
    }
    FakeTexture m_Arrow { 101, 1, 32, 16 };
    FakeTexture m_Hand { 102, 2, 24, 24 };
    FakeCursorServices m_Services;
};

TEST_F(CursorsTest, SetCursorReusesTheCachedCursorOnlyForTheSameHotspot)
{
    SetCursor(AsTexture(m_Hand), Vector2f(2, 3), kCursorModeAuto);
    SetCursor(AsTexture(m_Hand), Vector2f(2.0000005f, 3), kCursorModeForceSoftware);
    EXPECT_EQ(1u, PlayerCursorManager::Instance().m_Cache.size());
    EXPECT_EQ(2.0f, GetCursorHotspot().x) << "the cached cursor was reused";

    SetCursor(AsTexture(m_Hand), Vector2f(2.5f, 3), kCursorModeAuto);
    ASSERT_EQ(1u, PlayerCursorManager::Instance().m_Cache.size());
    EXPECT_EQ(2.5f, PlayerCursorManager::Instance().m_Cache.at(2).hotspot.x) << "the entry was replaced";
    EXPECT_EQ(2.5f, GetCursorHotspot().x);

    SetCursor(AsTexture(m_Arrow), Vector2f(0, 0), kCursorModeAuto);
    EXPECT_EQ(2u, PlayerCursorManager::Instance().m_Cache.size());
    EXPECT_EQ(AsTexture(m_Arrow), GetSoftwareCursor());
}

TEST_F(CursorsTest, ANullTextureRestoresTheDefaultCursor)
{
    // Without a default, nothing is drawn.
    SetCursor(AsTexture(m_Hand), Vector2f(1, 1), kCursorModeAuto);
    SetCursor(nullptr, Vector2f(5, 5), kCursorModeAuto);
    EXPECT_EQ(nullptr, GetSoftwareCursor());
    RenderSoftwareCursor();
    EXPECT_TRUE(m_Services.m_Calls.empty());

    InitializeCursors(AsTexture(m_Arrow), Vector2f(4, 4));
    EXPECT_EQ(AsTexture(m_Arrow), GetSoftwareCursor());
    SetCursor(AsTexture(m_Hand), Vector2f(1, 1), kCursorModeAuto);
    SetCursor(nullptr, Vector2f(5, 5), kCursorModeAuto);
    EXPECT_EQ(AsTexture(m_Arrow), GetSoftwareCursor());
    EXPECT_EQ(4.0f, GetCursorHotspot().y);
}

TEST_F(CursorsTest, InitializingWithoutATextureChangesNothing)
{
    InitializeCursors(AsTexture(m_Arrow), Vector2f(4, 4));
    InitializeCursors(nullptr, Vector2f(9, 9));
    EXPECT_EQ(AsTexture(m_Arrow), GetSoftwareCursor());
    EXPECT_EQ(4.0f, GetCursorHotspot().x);
}

TEST_F(CursorsTest, RenderDrawsAtTheMouseLessTheHotspotWithNegativeHeight)
{
    SetCursor(AsTexture(m_Arrow), Vector2f(4, 4), kCursorModeAuto);
    m_Services.m_Mouse = Vector2f(100.7f, 50.2f);

    RenderSoftwareCursor();

    EXPECT_EQ((std::vector<std::string> { "begin", "draw", "end" }), m_Services.m_Calls);
    EXPECT_EQ(&m_Arrow, m_Services.m_Drawn);
    EXPECT_EQ(96.0f, m_Services.m_Rect.x);
    EXPECT_EQ(54.0f, m_Services.m_Rect.y);
    EXPECT_EQ(32.0f, m_Services.m_Rect.width);
    EXPECT_EQ(-16.0f, m_Services.m_Rect.height);
    EXPECT_EQ(128, m_Services.m_Color.r);
    EXPECT_EQ(128, m_Services.m_Color.a);
}

TEST_F(CursorsTest, NothingIsDrawnWhenHiddenOrTheTextureIsGone)
{
    SetCursor(AsTexture(m_Arrow), Vector2f(0, 0), kCursorModeAuto);
    m_Services.m_ShowCursor = false;
    RenderSoftwareCursor();
    EXPECT_TRUE(m_Services.m_Calls.empty());

    m_Services.m_ShowCursor = true;
    m_Arrow.loaded = false;
    RenderSoftwareCursor();
    EXPECT_TRUE(m_Services.m_Calls.empty());
}

TEST_F(CursorsTest, CleanupForgetsEverything)
{
    InitializeCursors(AsTexture(m_Arrow), Vector2f(4, 4));
    SetCursor(AsTexture(m_Hand), Vector2f(1, 1), kCursorModeAuto);
    CleanupCursors();

    EXPECT_EQ(0u, PlayerCursorManager::Instance().m_Cache.size());
    EXPECT_EQ(nullptr, GetSoftwareCursor());
}
} // namespace
