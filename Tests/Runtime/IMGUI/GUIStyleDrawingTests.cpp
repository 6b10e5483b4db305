#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

namespace
{
enum StateIndex
{
    kNormal,
    kHover,
    kActive,
    kFocused,
    kOnNormal,
    kOnHover,
    kOnActive,
    kOnFocused
};

// Display 0's GUI state inside a 200 x 100 clip region on repaint, and background textures.
class GUIStyleDrawingTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        InitGUIState(0);
        InputEvent& event = State().GetCurrentEvent();
        event.type = InputEvent::kRepaint;
        event.mousePosition = Vector2f(-50.0f, -50.0f);
        State().m_ClipState.BeginOnGUI(event);
        State().m_ClipState.Push(event, Rectf(0.0f, 0.0f, 200.0f, 100.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DestroySingleObject(texture);
        CleanupGUIState(0);
        CleanupGlobalGUIState();
        GfxDeviceTest::TearDown();
    }

    GUIState& State() { return GetSpecificGUIState(0); }

    // Gives the states their own background.
    void GiveBackgrounds(std::initializer_list<int> states)
    {
        for (int index : states)
        {
            Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(texture);
            texture->Reset();
            texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
            m_Textures.push_back(texture);
            m_Style.GetState(index)->m_Background.m_InstanceID = texture->GetInstanceID();
        }
    }

    int Shown(bool hover, bool active, bool on, bool focus)
    {
        const GUIStyleState& shown = m_Style.GetGUIStyleState(State(), hover, active, on, focus);
        for (int index = 0; index < GUIStyle::kStateCount; ++index)
            if (&shown == m_Style.GetState(index))
                return index;
        return -1;
    }

    GUIStyle m_Style;
    std::vector<Texture2D*> m_Textures;
};
} // namespace

TEST_F(GUIStyleDrawingTest, APressedButtonWithoutAnActiveBackgroundShowsHoverWhileTheMouseIsOver)
{
    GiveBackgrounds({ kNormal, kHover });
    EXPECT_EQ(kHover, Shown(true, true, false, false));
    EXPECT_EQ(kNormal, Shown(false, true, false, false));
    GiveBackgrounds({ kActive });
    EXPECT_EQ(kActive, Shown(true, true, false, false));
    // The keyboard focus without a focused background shows the hover one.
    EXPECT_EQ(kHover, Shown(false, false, false, true));
}

TEST_F(GUIStyleDrawingTest, AnOnToggleWithOnlyOnNormalAndNormalAlwaysShowsOnNormal)
{
    GiveBackgrounds({ kNormal, kOnNormal });
    EXPECT_EQ(kOnNormal, Shown(false, false, true, false));
    EXPECT_EQ(kOnNormal, Shown(true, true, true, true));
    m_Style.m_OnNormal.m_Background.m_InstanceID = 0;
    EXPECT_EQ(kNormal, Shown(true, false, true, false));
}

TEST_F(GUIStyleDrawingTest, ADisabledGUIShowsNormalOrOnNormal)
{
    GiveBackgrounds({ kNormal, kHover, kActive, kOnNormal, kOnHover });
    State().m_OnGUIState.enabled = false;
    EXPECT_EQ(kNormal, Shown(true, true, false, true));
    EXPECT_EQ(kOnNormal, Shown(true, true, true, true));
}

TEST_F(GUIStyleDrawingTest, AControlAboveOrBelowTheVisibleClipIsCulledOneBesideItIsNot)
{
    const Rectf sentinel(-1.0f, -1.0f, -1.0f, -1.0f);
    GUIContent content;
    struct Case
    {
        Rectf rect;
        bool drawn;
    };
    const Case cases[] = {
        { Rectf(10.0f, -40.0f, 50.0f, 20.0f), false },
        { Rectf(10.0f, 140.0f, 50.0f, 20.0f), false },
        { Rectf(-100.0f, 10.0f, 50.0f, 20.0f), true },
        { Rectf(300.0f, 10.0f, 50.0f, 20.0f), true },
        { Rectf(10.0f, 90.0f, 50.0f, 20.0f), true },
    };
    for (const Case& c : cases)
    {
        GUIStyle::SetGUIClipRect(sentinel);
        m_Style.Draw(State(), c.rect, content, false, false, false, false);
        EXPECT_EQ(c.drawn, !(GUIStyle::GetGUIClipRect() == sentinel)) << c.rect.x << ", " << c.rect.y;
    }
}
