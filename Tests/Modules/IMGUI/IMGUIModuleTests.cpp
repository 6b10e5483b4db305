#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

namespace
{
// The module started for the test and stopped after it, with the GUI queue emptied around it.
class IMGUIModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetGUIEventManager().ClearEvents();
        InitializeIMGUIModule();
    }
    void TearDown() override
    {
        CleanupIMGUIModule();
        GetGUIEventManager().ClearEvents();
    }
};

InputEvent MouseEvent(uint32_t type)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(10.0f, 20.0f);
    return event;
}
} // namespace

TEST_F(IMGUIModuleTest, PublishesTheInterfaceAndHooksUntilCleanUp)
{
    IIMGUI* gui = GetIIMGUI();
    ASSERT_NE(nullptr, gui);
    ASSERT_NE(nullptr, GetGUIManagerPtr());
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopIMGUIRepaint]);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopIMGUISendQueuedEvents]);
    EXPECT_FALSE(gui->IsDeveloperConsoleVisible());
    gui->SetDeveloperConsoleVisible(true);
    EXPECT_FALSE(gui->IsDeveloperConsoleVisible());
    // A class without the display-target attribute, or none at all, draws on display 0 only.
    EXPECT_EQ(1, gui->QueryGUIDisplayTarget(nullptr));

    CleanupIMGUIModule();
    EXPECT_EQ(nullptr, GetIIMGUI());
    EXPECT_EQ(nullptr, GetGUIManagerPtr());
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopIMGUIRepaint]);
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopIMGUISendQueuedEvents]);
    InitializeIMGUIModule();
}

TEST_F(IMGUIModuleTest, ObjectGUIStatesComeFromTheModule)
{
    ObjectGUIState* state = GetIIMGUI()->CreateObjectGUIState();
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(0, state->GetEntryCount());
    GetIIMGUI()->DestroyObjectGUIState(state);
}

TEST_F(IMGUIModuleTest, WithoutGUIScriptsTheKeyboardStateRoundTrips)
{
    GUIManager& manager = *GetGUIManagerPtr();
    GUIKeyboardState& master = manager.GetMasterGUIState(0);
    master.keyboardControl = 5;
    master.namedControls = VELTO_NEW(IMGUI::NamedKeyControlList, kMemEditorGui)();
    (*master.namedControls)["field"] = IMGUI::NamedControl { 5, -1 };
    IMGUI::NamedKeyControlList* names = master.namedControls;
    manager.SetMouseUsed(true);

    InputEvent event = MouseEvent(InputEvent::kMouseDown);
    manager.DoGUIEvent(event, true);
    EXPECT_EQ(5, master.keyboardControl);
    EXPECT_EQ(names, master.namedControls);
    EXPECT_FALSE(manager.GetMouseUsed());
    EXPECT_EQ(InputEvent::kMouseDown, event.type);
    EXPECT_EQ(InputEvent::kMouseDown, GetSpecificGUIState(0).GetCurrentEvent().type);
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex());
}

TEST_F(IMGUIModuleTest, UnusedEventsStayQueuedAndTheNewestOfADisplayIsRemembered)
{
    GUIEventManager& queue = GetGUIEventManager();
    InputEvent down = MouseEvent(InputEvent::kMouseDown);
    InputEvent elsewhere = MouseEvent(InputEvent::kMouseUp);
    elsewhere.displayIndex = 3;
    elsewhere.mousePosition = Vector2f(7.0f, 8.0f);
    queue.QueueEvent(down);
    queue.QueueEvent(elsewhere);
    gPlayerLoopCallbacks.slots[kPlayerLoopIMGUISendQueuedEvents]();
    EXPECT_EQ(2, queue.GetEventCount());
    EXPECT_EQ(InputEvent::kMouseUp, GetGUIManagerPtr()->GetLastInputEvent(3).type);
    EXPECT_FLOAT_EQ(7.0f, GetGUIManagerPtr()->GetLastInputEvent(3).mousePosition.x);
    EXPECT_EQ(InputEvent::kMouseDown, GetGUIManagerPtr()->GetLastInputEvent(0).type);
}

TEST_F(IMGUIModuleTest, AnEventOfADisplayOutsideTheTablesUsesDisplayZero)
{
    GUIManager& manager = *GetGUIManagerPtr();
    manager.GetMasterGUIState(0).keyboardControl = 9;
    InputEvent event = MouseEvent(InputEvent::kKeyDown);
    event.displayIndex = 12;
    manager.DoGUIEvent(event, true);
    EXPECT_EQ(12, GetSpecificGUIState(0).GetCurrentEvent().displayIndex);
    EXPECT_EQ(9, manager.GetMasterGUIState(12).keyboardControl);
    manager.Repaint(12);
    EXPECT_EQ(12, GetSpecificGUIState(0).GetCurrentEvent().displayIndex);
}
