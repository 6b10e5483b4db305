#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
// Display 0's windows without window functions: their order, focus, life and drags.
class GUIWindowsTest : public testing::Test
{
protected:
    void SetUp() override { InitGUIState(0); }
    void TearDown() override
    {
        CleanupGUIState(0);
        CleanupGlobalGUIState();
    }

    GUIState& State() { return GetSpecificGUIState(0); }
    InputEvent& Event() { return State().GetCurrentEvent(); }
    IMGUI::GUIWindowState& Windows() { return *State().m_MultiFrameGUIState.windows; }

    Rectf Window(int id, const Rectf& rect, bool modal = false)
    {
        return IMGUI::DoWindow(State(), id, rect, nullptr, GUIContent(), nullptr, nullptr, true, modal);
    }

    // One layout pass in which the scripts ask for these windows.
    void Layout(std::initializer_list<int> ids)
    {
        Event().type = InputEvent::kLayout;
        IMGUI::BeginWindows(State(), false, false);
        for (int id : ids)
            Window(id, Rect(id));
        IMGUI::EndWindows(State(), false);
    }

    uint32_t MouseDown(Vector2f position)
    {
        Event().type = InputEvent::kMouseDown;
        Event().mousePosition = position;
        IMGUI::BeginWindows(State(), false, false);
        return Event().type;
    }

    static Rectf Rect(int id) { return Rectf(50.0f * id, 50.0f * id, 100.0f, 100.0f); }
    int FrontID() { return Windows().m_Windows[0]->m_ID; }
};
} // namespace

TEST_F(GUIWindowsTest, ClickingAWindowBehindBringsItToTheFrontWithTheFocus)
{
    Layout({ 1, 2 });
    ASSERT_EQ(2u, Windows().m_Windows.size());
    EXPECT_EQ(1, FrontID());
    // (170, 170) lies in window 2 only.
    MouseDown(Vector2f(170.0f, 170.0f));
    EXPECT_EQ(2, FrontID());
    EXPECT_EQ(2, Windows().m_FocusedWindow);
    EXPECT_EQ(&Windows().GetWindow(2)->m_ObjectGUIState, IMGUI::GetFocusedWindow(State()));
    MouseDown(Vector2f(500.0f, 10.0f));
    EXPECT_EQ(-1, Windows().m_FocusedWindow);
    EXPECT_EQ(nullptr, IMGUI::GetFocusedWindow(State()));
}

TEST_F(GUIWindowsTest, AWindowNotAskedForGoesAtTheNextLayoutPassAndComesBackNew)
{
    Layout({ 1, 2 });
    IMGUI::BringWindowToBack(State(), 1);
    Layout({ 2 });
    EXPECT_EQ(nullptr, Windows().GetWindow(1));
    ASSERT_NE(nullptr, Windows().GetWindow(2));
    Event().type = InputEvent::kLayout;
    Window(1, Rect(1));
    EXPECT_EQ(-1, Windows().GetWindow(1)->m_Depth);
}

TEST_F(GUIWindowsTest, FrontAndBackOrderByDepth)
{
    Layout({ 1, 2, 3 });
    IMGUI::BringWindowToFront(State(), 3);
    IMGUI::BringWindowToBack(State(), 1);
    Windows().SortWindows();
    EXPECT_EQ(3, Windows().m_Windows[0]->m_ID);
    EXPECT_EQ(2, Windows().m_Windows[1]->m_ID);
    EXPECT_EQ(1, Windows().m_Windows[2]->m_ID);
    EXPECT_EQ(Rectf(50.0f, 50.0f, 200.0f, 200.0f), IMGUI::GetWindowsBounds(State()));
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.0f, 0.0f), IMGUI::GetWindowRect(State(), 9));
}

TEST_F(GUIWindowsTest, WithAModalWindowAMouseDownOutsideItIsIgnoredBehindIt)
{
    Event().type = InputEvent::kLayout;
    Window(1, Rect(1));
    Window(5, Rectf(400.0f, 400.0f, 50.0f, 50.0f), true);
    EXPECT_TRUE(Windows().HasModalWindow());
    EXPECT_EQ(InputEvent::kIgnore, MouseDown(Vector2f(60.0f, 60.0f)));
    // Only the modal window takes the focus.
    IMGUI::FocusWindow(State(), 1);
    EXPECT_EQ(5, Windows().m_FocusedWindow);
    // BringWindowToFront leaves the modal window alone.
    const int depth = Windows().m_ModalWindow->m_Depth;
    IMGUI::BringWindowToFront(State(), 5);
    EXPECT_EQ(depth, Windows().m_ModalWindow->m_Depth);
}

TEST_F(GUIWindowsTest, AfterADragDoWindowReturnsTheDraggedRectOnce)
{
    Layout({ 1 });
    IMGUI::GUIWindow* window = Windows().GetWindow(1);
    ObjectGUIState ids;
    // As the window function runs: inside the window's clip region.
    auto drag = [&](uint32_t type, Vector2f absolute)
    {
        Event().type = type;
        Event().mousePosition = absolute;
        GUIClipState& clip = State().m_ClipState;
        clip.BeginOnGUI(Event());
        clip.Push(Event(), window->m_Position, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        Windows().m_CurrentWindow = window;
        State().BeginOnGUI(&ids);
        IMGUI::DragWindow(State(), Rectf(0.0f, 0.0f, 100.0f, 20.0f));
        State().EndOnGUI();
        Windows().m_CurrentWindow = nullptr;
        const uint32_t result = Event().type;
        clip.Pop(Event());
        clip.EndOnGUI(Event());
        return result;
    };
    EXPECT_EQ(InputEvent::kUsed, drag(InputEvent::kMouseDown, Vector2f(60.0f, 55.0f)));
    EXPECT_EQ(InputEvent::kUsed, drag(InputEvent::kMouseDrag, Vector2f(90.0f, 75.0f)));
    EXPECT_EQ(InputEvent::kUsed, drag(InputEvent::kMouseUp, Vector2f(90.0f, 75.0f)));
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
    Event().type = InputEvent::kLayout;
    EXPECT_EQ(Rectf(80.0f, 70.0f, 100.0f, 100.0f), Window(1, Rect(1)));
    EXPECT_EQ(Rect(1), Window(1, Rect(1)));
}

TEST_F(GUIWindowsTest, MisusesAreLoggedAndChangeNothing)
{
    Event().type = InputEvent::kLayout;
    Window(1, Rect(1), true);
    ConsoleCapture console;
    EXPECT_EQ(Rect(2), Window(2, Rect(2), true));
    EXPECT_TRUE(console.Contains("You cannot show two modal windows at once")) << console.Get();
    EXPECT_EQ(nullptr, Windows().GetWindow(2));

    IMGUI::DragWindow(State(), Rectf(0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_TRUE(console.Contains("Dragwindow can only be called within a window callback"));

    Windows().m_CurrentWindow = Windows().GetWindow(1);
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.0f, 0.0f), Window(3, Rect(3)));
    Windows().m_CurrentWindow = nullptr;
    EXPECT_TRUE(console.Contains("GUI Error: You called GUI.Window inside a another window's function. Ensure to "
                                 "call it in a OnGUI code path."));
    EXPECT_EQ(nullptr, Windows().GetWindow(3));
}
