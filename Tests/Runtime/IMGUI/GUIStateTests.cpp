#include "Runtime/IMGUI/GUIState.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const int kKeyboardFocus = 1;
const int kPassiveFocus = 2;

// One display's GUI state, made for the test and freed after it, with an OnGUI pass helper.
class GUIStateTest : public testing::Test
{
protected:
    void SetUp() override { InitGUIState(0); }
    void TearDown() override
    {
        CleanupGUIState(0);
        CleanupGlobalGUIState();
    }

    GUIState& State() { return GetSpecificGUIState(0); }

    // One OnGUI asking for an id per hint, with the event type given.
    std::vector<int> Pass(ObjectGUIState& ids, const std::vector<int>& hints, uint32_t type = InputEvent::kLayout,
        int focusType = kKeyboardFocus)
    {
        State().GetCurrentEvent().type = type;
        State().BeginOnGUI(&ids);
        std::vector<int> result;
        for (int hint : hints)
            result.push_back(State().GetControlID(hint, focusType));
        State().EndOnGUI();
        return result;
    }
};
} // namespace

TEST_F(GUIStateTest, IdsStayStableAndRepeatedHintsGetTheirOwnEntries)
{
    ObjectGUIState ids;
    const std::vector<int> first = Pass(ids, { 7, 7, 9 });
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(3, ids.GetEntryCount());
    EXPECT_EQ(first, Pass(ids, { 7, 7, 9 }));
    EXPECT_EQ(3, ids.GetEntryCount());
}

TEST_F(GUIStateTest, SkippingAControlKeepsTheLaterIdsWhenItsHintDiffers)
{
    ObjectGUIState ids;
    const std::vector<int> all = Pass(ids, { 1, 2, 3 });
    const std::vector<int> skipped = Pass(ids, { 1, 3 });
    EXPECT_EQ(all[0], skipped[0]);
    EXPECT_EQ(all[2], skipped[1]);

    // With equal hints the order of the calls decides: the later control takes the skipped id.
    ObjectGUIState buttons;
    const std::vector<int> three = Pass(buttons, { 5, 5, 5 });
    const std::vector<int> two = Pass(buttons, { 5, 5 });
    EXPECT_EQ(three[0], two[0]);
    EXPECT_EQ(three[1], two[1]);
}

TEST_F(GUIStateTest, AnInsertedControlGivesFreshIdsFromThere)
{
    ObjectGUIState ids;
    const std::vector<int> before = Pass(ids, { 1, 2 });
    const std::vector<int> after = Pass(ids, { 1, 4, 2 });
    EXPECT_EQ(before[0], after[0]);
    EXPECT_GT(after[1], before[1]);
    EXPECT_GT(after[2], after[1]);
}

TEST_F(GUIStateTest, OutsideOnGUIEveryIdIsFreshFromTheEternalCounter)
{
    const int a = State().GetControlID(3, kKeyboardFocus);
    const int b = State().GetControlID(3, kKeyboardFocus);
    EXPECT_EQ(a + 1, b);
    EXPECT_EQ(b + 1, GetEternalGUIState().GetNextUniqueID());
    EXPECT_EQ(b + 2, State().GetControlID(3, kKeyboardFocus, Rectf(0.0f, 0.0f, 1.0f, 1.0f)));
}

TEST_F(GUIStateTest, AUsedEventGivesNoId)
{
    ObjectGUIState ids;
    EXPECT_EQ(std::vector<int> { -1 }, Pass(ids, { 1 }, InputEvent::kUsed));
}

TEST_F(GUIStateTest, ADisabledGUIIgnoresEverythingButRepaintLayoutAndUsed)
{
    State().m_OnGUIState.enabled = false;
    InputEvent event;
    const struct
    {
        uint32_t type;
        uint32_t seen;
    } cases[] = {
        { InputEvent::kMouseDown, InputEvent::kIgnore },
        { InputEvent::kKeyDown, InputEvent::kIgnore },
        { InputEvent::kScrollWheel, InputEvent::kIgnore },
        { InputEvent::kRepaint, InputEvent::kRepaint },
        { InputEvent::kLayout, InputEvent::kLayout },
        { InputEvent::kUsed, InputEvent::kUsed },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(InputEvent::GetTypeName(c.type));
        event.type = c.type;
        EXPECT_EQ(c.seen, static_cast<uint32_t>(IMGUI::GetEventType(State(), event)));
        for (int hot : { 0, 42 })
        {
            GetEternalGUIState().hotControl = hot;
            for (int control : { 1, 42 })
                EXPECT_EQ(c.seen, static_cast<uint32_t>(IMGUI::GetEventTypeForControl(State(), event, control)));
        }
        GetEternalGUIState().hotControl = 0;
    }
}

TEST_F(GUIStateTest, OutsideTheClipOnlyTheHotControlSeesTheMouse)
{
    InputEvent event;
    event.mousePosition = Vector2f(5.0f, 5.0f);
    State().m_ClipState.BeginOnGUI(event);
    State().m_ClipState.Push(
        event, Rectf(100.0f, 100.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    event.type = InputEvent::kMouseDown;
    EXPECT_EQ(InputEvent::kIgnore, IMGUI::GetEventType(State(), event));
    GetEternalGUIState().hotControl = 42;
    EXPECT_EQ(InputEvent::kMouseDown, IMGUI::GetEventTypeForControl(State(), event, 42));
    EXPECT_EQ(InputEvent::kIgnore, IMGUI::GetEventTypeForControl(State(), event, 7));
    event.type = InputEvent::kKeyDown;
    State().m_MultiFrameGUIState.keyboardControl = 7;
    EXPECT_EQ(InputEvent::kKeyDown, IMGUI::GetEventTypeForControl(State(), event, 7));
    EXPECT_EQ(InputEvent::kIgnore, IMGUI::GetEventTypeForControl(State(), event, 8));
    GetEternalGUIState().hotControl = 0;
    State().m_ClipState.EndThroughException(event);
}

TEST_F(GUIStateTest, TabMovesTheFocusAndWrapsAround)
{
    ObjectGUIState ids;
    const std::vector<int> controls = Pass(ids, { 1, 2, 3 });
    std::vector<IDList*> lists = { &ids };
    struct Case
    {
        int focused;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        { controls[0], true, controls[1] },
        { controls[2], true, controls[0] },
        { controls[1], false, controls[0] },
        { controls[0], false, controls[2] },
        { 0, true, controls[0] },
        { 0, false, controls[2] },
    };
    for (const Case& c : cases)
    {
        State().m_MultiFrameGUIState.keyboardControl = c.focused;
        Pass(ids, { 1, 2, 3 }, InputEvent::kKeyDown);
        State().CycleKeyboardFocus(lists, c.forward);
        EXPECT_EQ(c.expected, State().m_MultiFrameGUIState.keyboardControl) << c.focused << " " << c.forward;
    }
}

TEST_F(GUIStateTest, WithoutFocusableControlsTabClearsTheFocus)
{
    ObjectGUIState ids;
    Pass(ids, { 1, 2 }, InputEvent::kKeyDown, kPassiveFocus);
    State().m_MultiFrameGUIState.keyboardControl = 5;
    std::vector<IDList*> lists = { &ids };
    State().CycleKeyboardFocus(lists, true);
    EXPECT_EQ(0, State().m_MultiFrameGUIState.keyboardControl);
}

TEST_F(GUIStateTest, NamedControlsTakeTheFocusByName)
{
    ObjectGUIState ids;
    State().BeginOnGUI(&ids);
    State().SetNameOfNextControl("field");
    const int id = State().GetControlID(1, kKeyboardFocus);
    State().EndOnGUI();
    State().FocusKeyboardControl("field");
    EXPECT_EQ(id, State().m_MultiFrameGUIState.keyboardControl);
    EXPECT_EQ("field", State().GetNameOfFocusedControl());
    State().FocusKeyboardControl("unknown");
    EXPECT_EQ(0, State().m_MultiFrameGUIState.keyboardControl);
}

// In a frame like the one before the ids come without the full lookup; a name given between two
// controls must still reach the next one, in every kind of pass, and leave every id as it was.
TEST_F(GUIStateTest, ANameGivenDuringAStableFrameGoesToTheNextControl)
{
    for (uint32_t type : { InputEvent::kLayout, InputEvent::kRepaint, InputEvent::kKeyDown })
    {
        SCOPED_TRACE(InputEvent::GetTypeName(type));
        ObjectGUIState ids;
        const std::vector<int> stable = Pass(ids, { 1, 2, 3 });
        State().GetCurrentEvent().type = type;
        State().BeginOnGUI(&ids);
        std::vector<int> named;
        named.push_back(State().GetControlID(1, kKeyboardFocus));
        State().SetNameOfNextControl("second");
        named.push_back(State().GetControlID(2, kKeyboardFocus));
        named.push_back(State().GetControlID(3, kKeyboardFocus));
        State().EndOnGUI();
        EXPECT_EQ(stable, named);
        EXPECT_EQ(stable[1], State().GetIDOfNamedControl("second"));
        State().m_MultiFrameGUIState.ClearNamedControls();
    }
}

TEST(GUIDisplayLookup, AnIndexOutsideTheTablesLooksUpDisplayZero)
{
    for (int display : { -1, 8, 1000 })
        EXPECT_EQ(0, GUIDisplayForLookup(display)) << display;
    EXPECT_EQ(7, GUIDisplayForLookup(7));
    InitGUIState(0);
    EXPECT_EQ(&GetSpecificGUIState(0), &GetSpecificGUIState(8));
    CleanupGUIState(0);
    CleanupGlobalGUIState();
}

TEST(GUIDisplayStack, HoldsOneEntryPerDisplayAndRefusesMore)
{
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex());
    for (int i = 0; i < kGUIDisplayCount; ++i)
        ASSERT_TRUE(GUIStatePushDisplayIndex(i));
    EXPECT_EQ(7, GetGUIStateCurrentDisplayIndex());
    {
        ConsoleCapture console;
        EXPECT_FALSE(GUIStatePushDisplayIndex(3));
        EXPECT_TRUE(console.Logged("GUI display stack is full"));
    }
    EXPECT_EQ(7, GetGUIStateCurrentDisplayIndex());
    for (int i = 0; i < kGUIDisplayCount; ++i)
        GUIStatePopDisplayIndex();
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex());
}

// GetGUIState reads a pointer the tables and the stack keep: it must follow each push, pop, clean-up
// and making of a state, or controls would act on another display's state or on a freed one.
TEST(GUIDisplayStack, TheCurrentStateFollowsTheStackAndTheTables)
{
    InitGUIState(0);
    GUIState& zero = GetSpecificGUIState(0);
    EXPECT_EQ(&zero, &GetGUIState());
    ASSERT_TRUE(GUIStatePushDisplayIndex(2));
    EXPECT_EQ(nullptr, GetSpecificGUIStatePtr(2));
    // Asked for before display 2 has a state: one is made for it.
    GUIState& two = GetGUIState();
    EXPECT_EQ(GetSpecificGUIStatePtr(2), &two);
    EXPECT_NE(&zero, &two);
    CleanupGUIState(2);
    EXPECT_EQ(nullptr, GetSpecificGUIStatePtr(2));
    InitGUIState(2);
    EXPECT_EQ(GetSpecificGUIStatePtr(2), &GetGUIState());
    GUIStatePopDisplayIndex();
    EXPECT_EQ(&zero, &GetGUIState());
    CleanupGUIState(2);
    CleanupGUIState(0);
    EXPECT_EQ(nullptr, GetSpecificGUIStatePtr(0));
    GUIState& remade = GetGUIState();
    EXPECT_EQ(GetSpecificGUIStatePtr(0), &remade);
    CleanupGUIState(0);
    CleanupGlobalGUIState();
}

TEST_F(GUIStateTest, APushedStateTakesEverythingAndGivesItBack)
{
    ObjectGUIState ids;
    State().m_MultiFrameGUIState.keyboardControl = 5;
    State().m_MultiFrameGUIState.AddNamedControl("field", 5, -1);
    State().BeginOnGUI(&ids);
    State().GetCurrentEvent().type = InputEvent::kKeyDown;
    State().GetCurrentEvent().character = 'x';

    GUIState* pushed = GUIState::GetPushState(0);
    ASSERT_NE(nullptr, pushed);
    EXPECT_EQ(5, pushed->m_MultiFrameGUIState.keyboardControl);
    EXPECT_EQ(5, pushed->GetIDOfNamedControl("field"));
    EXPECT_EQ(&ids, pushed->GetObjectGUIState());
    EXPECT_EQ(1, pushed->m_OnGUIDepth);
    // The names moved: the display's state holds none while pushed aside.
    EXPECT_EQ(0, State().GetIDOfNamedControl("field"));

    // Whatever runs meanwhile on the display's state is undone by the pop.
    State().m_MultiFrameGUIState.keyboardControl = 9;
    State().GetCurrentEvent().type = InputEvent::kMouseUp;
    pushed->m_MultiFrameGUIState.keyboardControl = 6;
    GUIState::PopAndDelete(pushed);
    EXPECT_EQ(6, State().m_MultiFrameGUIState.keyboardControl);
    EXPECT_EQ(5, State().GetIDOfNamedControl("field"));
    EXPECT_EQ(InputEvent::kKeyDown, State().GetCurrentEvent().type);
    EXPECT_EQ('x', State().GetCurrentEvent().character);
    EXPECT_EQ(&ids, State().GetObjectGUIState());
    State().EndOnGUI();
}

TEST_F(GUIStateTest, AControlsRectIsRecordedOutsideLayoutForFocusableControlsOnly)
{
    const Rectf rect(10.0f, 20.0f, 30.0f, 40.0f);
    struct Case
    {
        uint32_t type;
        int focusType;
        bool recorded;
    };
    const Case cases[] = {
        { InputEvent::kRepaint, kKeyboardFocus, true },
        { InputEvent::kLayout, kKeyboardFocus, false },
        { InputEvent::kRepaint, kPassiveFocus, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << InputEvent::GetTypeName(c.type) << " " << c.focusType);
        ObjectGUIState list;
        State().GetCurrentEvent().type = c.type;
        State().BeginOnGUI(&list);
        State().GetControlID(1, kKeyboardFocus);
        const int id = State().GetControlID(2, c.focusType, rect);
        State().EndOnGUI();
        Rectf found;
        EXPECT_EQ(c.recorded, list.GetRectOfControl(id, found));
        if (c.recorded)
        {
            EXPECT_FLOAT_EQ(40.0f, found.height);
        }
        EXPECT_EQ(c.focusType == kKeyboardFocus, list.CanHaveKeyboardFocus(id));
    }
}
