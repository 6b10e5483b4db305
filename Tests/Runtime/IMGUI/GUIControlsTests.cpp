#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

#include <gtest/gtest.h>

namespace
{
// Display 0's GUI state and one script's control ids; each Event runs one control in an OnGUI.
class GUIControlsTest : public testing::Test
{
protected:
    void SetUp() override { InitGUIState(0); }
    void TearDown() override
    {
        CleanupGUIState(0);
        CleanupGlobalGUIState();
    }

    GUIState& State() { return GetSpecificGUIState(0); }

    // The button's answer to one event at the point; the event's type afterwards comes back too.
    bool Button(uint32_t type, Vector2f mouse, uint32_t* typeAfter = nullptr, uint16_t character = 0)
    {
        InputEvent& event = State().GetCurrentEvent();
        event.type = type;
        event.mousePosition = mouse;
        event.character = character;
        State().m_ClipState.BeginOnGUI(event);
        State().BeginOnGUI(&m_IDs);
        const bool clicked = IMGUI::GUIButton(State(), m_Rect, m_Content, m_Style);
        m_LastID = m_IDs.GetEntryCount() > 0 ? LastButtonID() : 0;
        State().EndOnGUI();
        State().m_ClipState.EndOnGUI(event);
        if (typeAfter != nullptr)
            *typeAfter = event.type;
        return clicked;
    }

    int LastButtonID()
    {
        // A layout-like pass with the same hints gives the same id.
        InputEvent& event = State().GetCurrentEvent();
        const uint32_t type = event.type;
        event.type = InputEvent::kLayout;
        State().BeginOnGUI(&m_IDs);
        const int id = State().GetControlID(IMGUI::kButtonHint, 0, m_Rect);
        State().EndOnGUI();
        event.type = type;
        return id;
    }

    ObjectGUIState m_IDs;
    Rectf m_Rect = Rectf(10.0f, 10.0f, 100.0f, 40.0f);
    GUIContent m_Content;
    GUIStyle m_Style;
    int m_LastID = 0;
};

const Vector2f kInside(20.0f, 20.0f);
const Vector2f kOutside(200.0f, 200.0f);
} // namespace

TEST_F(GUIControlsTest, PressAndReleaseInsideClicksAndUsesBothEvents)
{
    uint32_t type = 0;
    EXPECT_FALSE(Button(InputEvent::kMouseDown, kInside, &type));
    EXPECT_EQ(InputEvent::kUsed, type);
    EXPECT_NE(0, GetEternalGUIState().hotControl);
    EXPECT_EQ(m_LastID, GetEternalGUIState().hotControl);
    State().m_OnGUIState.changed = false;
    EXPECT_TRUE(Button(InputEvent::kMouseUp, kInside, &type));
    EXPECT_EQ(InputEvent::kUsed, type);
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
}

TEST_F(GUIControlsTest, PressInsideReleaseOutsideGivesNoClickButReleasesTheHotControl)
{
    uint32_t type = 0;
    Button(InputEvent::kMouseDown, kInside);
    EXPECT_FALSE(Button(InputEvent::kMouseDrag, kOutside, &type));
    EXPECT_EQ(InputEvent::kUsed, type);
    EXPECT_FALSE(Button(InputEvent::kMouseUp, kOutside, &type));
    EXPECT_EQ(InputEvent::kUsed, type);
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
}

TEST_F(GUIControlsTest, PressOutsideReleaseInsideGivesNoClickAndUsesNeither)
{
    uint32_t type = 0;
    EXPECT_FALSE(Button(InputEvent::kMouseDown, kOutside, &type));
    EXPECT_EQ(InputEvent::kMouseDown, type);
    EXPECT_FALSE(Button(InputEvent::kMouseUp, kInside, &type));
    EXPECT_EQ(InputEvent::kMouseUp, type);
}

TEST_F(GUIControlsTest, SpaceClicksTheButtonHoldingTheKeyboardControlOnly)
{
    uint32_t type = 0;
    Button(InputEvent::kLayout, kOutside);
    EXPECT_FALSE(Button(InputEvent::kKeyDown, kOutside, &type, ' '));
    EXPECT_EQ(InputEvent::kKeyDown, type);
    State().m_MultiFrameGUIState.keyboardControl = m_LastID;
    State().m_OnGUIState.changed = false;
    EXPECT_FALSE(Button(InputEvent::kKeyDown, kOutside, &type, 'a'));
    EXPECT_TRUE(Button(InputEvent::kKeyDown, kOutside, &type, ' '));
    EXPECT_EQ(InputEvent::kUsed, type);
}

TEST_F(GUIControlsTest, AToggleFlipsOnAClickAndKeepsItsValueOtherwise)
{
    InputEvent& event = State().GetCurrentEvent();
    const int id = 77;
    auto toggle = [&](uint32_t type, Vector2f mouse, bool value)
    {
        event.type = type;
        event.mousePosition = mouse;
        State().m_ClipState.BeginOnGUI(event);
        const bool result = IMGUI::GUIToggle(State(), m_Rect, value, m_Content, m_Style, id);
        State().m_ClipState.EndOnGUI(event);
        return result;
    };
    EXPECT_TRUE(toggle(InputEvent::kMouseDown, kInside, true));
    EXPECT_FALSE(toggle(InputEvent::kMouseUp, kInside, true));
    EXPECT_TRUE(toggle(InputEvent::kMouseUp, kInside, true));
    EXPECT_FALSE(toggle(InputEvent::kMouseMove, kInside, false));
}

TEST_F(GUIControlsTest, WithTheGUIDisabledMouseEventsDoNothing)
{
    InputEvent& event = State().GetCurrentEvent();
    event.type = InputEvent::kMouseDown;
    event.mousePosition = kInside;
    State().m_ClipState.BeginOnGUI(event);
    State().BeginOnGUI(&m_IDs);
    State().m_OnGUIState.enabled = false;
    EXPECT_FALSE(IMGUI::GUIButton(State(), m_Rect, m_Content, m_Style));
    State().EndOnGUI();
    EXPECT_EQ(InputEvent::kMouseDown, event.type);
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
}

TEST_F(GUIControlsTest, TheButtonAndTheToggleTakeTheirIdsUnderTheirOwnHints)
{
    struct Case
    {
        bool button;
        int hint;
    };
    // The hints scripts share with the native controls: ids stay put across frames only when
    // both sides ask under the same numbers.
    for (const Case& c : { Case { true, 2001146706 }, Case { false, -1784436876 } })
    {
        ObjectGUIState ids;
        InputEvent& event = State().GetCurrentEvent();
        event.type = InputEvent::kLayout;
        event.mousePosition = kOutside;
        State().m_ClipState.BeginOnGUI(event);
        State().BeginOnGUI(&ids);
        if (c.button)
            IMGUI::GUIButton(State(), m_Rect, m_Content, m_Style);
        else
            IMGUI::GUIToggle(State(), m_Rect, false, m_Content, m_Style);
        State().EndOnGUI();
        State().m_ClipState.EndOnGUI(event);
        ASSERT_EQ(1, ids.GetEntryCount()) << c.hint;
        ids.SetSearchIndex(0);
        int id = 0;
        EXPECT_FALSE(ids.TakeStableID(c.hint + 1, id)) << c.hint;
        EXPECT_TRUE(ids.TakeStableID(c.hint, id)) << c.hint;
        EXPECT_NE(0, id);
    }
}
