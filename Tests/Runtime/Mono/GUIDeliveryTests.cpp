#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// GUI scripts on game objects of their own with the GUI module running, fed through the GUI
// event queue and the player loop's two GUI slots.
class GUIDeliveryTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        GetGUIEventManager().ClearEvents();
        InitializeIMGUIModule();
        CallTestScript("GUIProbe", "Reset");
    }
    void TearDown() override
    {
        // The behaviours free their control-id lists through the module, so they go first.
        ScriptComponentTest::TearDown();
        CleanupIMGUIModule();
        GetGUIEventManager().ClearEvents();
        CallTestScript("GUIProbe", "Reset");
    }

    MonoBehaviour* AddProbe(const char* name)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        return AddScript(*gameObject, TestScriptClass("GUIProbe"));
    }

    static void Queue(uint32_t type, uint16_t character = 0, uint32_t modifiers = 0, uint16_t keyCode = 0)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(40.0f, 30.0f);
        event.character = character;
        event.modifiers = modifiers;
        event.keyCode = keyCode;
        GetGUIEventManager().QueueEvent(event);
    }

    static void SendQueuedEvents() { gPlayerLoopCallbacks.slots[kPlayerLoopIMGUISendQueuedEvents](); }
    static void Repaint() { gPlayerLoopCallbacks.slots[kPlayerLoopIMGUIRepaint](); }

    static void SetUseOn(int type, const char* by = "")
    {
        MonoClass* probe = TestScriptClass("GUIProbe");
        mono_field_static_set_value(
            mono_class_vtable(mono_domain_get(), probe), mono_class_get_field_from_name(probe, "s_UseOn"), &type);
        SetString("s_UsedBy", by);
    }

    static void SetString(const char* field, const char* value)
    {
        MonoClass* probe = TestScriptClass("GUIProbe");
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), probe),
            mono_class_get_field_from_name(probe, field), scripting_string_new(value));
    }

    static void SetInt(const char* field, int value)
    {
        MonoClass* probe = TestScriptClass("GUIProbe");
        mono_field_static_set_value(
            mono_class_vtable(mono_domain_get(), probe), mono_class_get_field_from_name(probe, field), &value);
    }

    static int ProbeId(int index)
    {
        void* arguments[] = { &index };
        MonoObject* result = CallTestScript("GUIProbe", "Id", arguments);
        return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
    }

    static int& KeyboardControl() { return GetGUIManagerPtr()->GetMasterGUIState(0).keyboardControl; }
};
} // namespace

TEST_F(GUIDeliveryTest, EqualDepthsTakeEventsInCollectionOrderAndAreDrawnTheOtherWay)
{
    AddProbe("A");
    AddProbe("B");
    Queue(InputEvent::kMouseDown);
    SendQueuedEvents();
    EXPECT_EQ("A:Layout,B:Layout,A:MouseDown,B:MouseDown", Recorded());
    // Nobody used it: it stays for the end of the frame.
    EXPECT_EQ(1, GetGUIEventManager().GetEventCount());

    Repaint();
    EXPECT_EQ("A:Layout,B:Layout,B:Repaint,A:Repaint", Recorded());
}

TEST_F(GUIDeliveryTest, ThePlayerLoopDeliversTheQueuedEventsOfItsFrame)
{
    AddProbe("A");
    SetUseOn(InputEvent::kKeyDown);
    Queue(InputEvent::kKeyDown);
    Queue(InputEvent::kKeyUp);
    Recorded();
    PlayerLoop(true, false, nullptr);
    const std::string recorded = Recorded();
    EXPECT_NE(std::string::npos, recorded.find("A:Layout,A:KeyDown,A:Layout,A:KeyUp")) << recorded;
    ASSERT_EQ(1, GetGUIEventManager().GetEventCount());
    EXPECT_EQ(InputEvent::kKeyUp, GetGUIEventManager().GetEventAtIndex(0).type);
}

TEST_F(GUIDeliveryTest, AUsedEventStopsTheEventPassAndLeavesTheQueue)
{
    AddProbe("A");
    AddProbe("B");
    SetUseOn(InputEvent::kMouseDown, "A");
    Queue(InputEvent::kMouseMove);
    Queue(InputEvent::kMouseDown);
    Queue(InputEvent::kMouseUp);
    SendQueuedEvents();
    // Mouse moves are never delivered.
    EXPECT_EQ("A:Layout,B:Layout,A:MouseDown,A:Layout,B:Layout,A:MouseUp,B:MouseUp", Recorded());
    GUIEventManager& queue = GetGUIEventManager();
    ASSERT_EQ(2, queue.GetEventCount());
    EXPECT_EQ(InputEvent::kMouseMove, queue.GetEventAtIndex(0).type);
    EXPECT_EQ(InputEvent::kMouseUp, queue.GetEventAtIndex(1).type);
    EXPECT_TRUE(GetGUIManagerPtr()->GetMouseUsed());
}

TEST_F(GUIDeliveryTest, OnlyAClickOnNoControlClearsTheKeyboardControl)
{
    AddProbe("A");
    for (bool used : { false, true })
    {
        SCOPED_TRACE(used);
        SetUseOn(used ? InputEvent::kMouseDown : InputEvent::kIgnore);
        KeyboardControl() = 77;
        Queue(InputEvent::kMouseDown);
        SendQueuedEvents();
        EXPECT_EQ(used ? 77 : 0, KeyboardControl());
        GetGUIEventManager().ClearEvents();
        Recorded();
    }
}

TEST_F(GUIDeliveryTest, TabAndShiftTabMoveTheKeyboardFocus)
{
    AddProbe("A");
    Repaint();
    const int ids[] = { ProbeId(0), ProbeId(1), ProbeId(2) };
    ASSERT_LT(0, ids[0]);
    struct Case
    {
        int from;
        uint16_t character;
        uint32_t modifiers;
        int to;
    };
    const Case cases[] = {
        { 0, 9, 0, 1 },
        { 2, 9, 0, 0 }, // the last focusable control wraps to the first
        { 1, 9, InputEvent::kShift, 0 },
        { 1, 25, InputEvent::kShift, 0 },
        { 0, 25, InputEvent::kShift, 2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.character << " " << c.modifiers);
        KeyboardControl() = ids[c.from];
        Queue(InputEvent::kKeyDown, c.character, c.modifiers);
        SendQueuedEvents();
        EXPECT_EQ(ids[c.to], KeyboardControl());
        GetGUIEventManager().ClearEvents();
    }
    Recorded();
}

TEST_F(GUIDeliveryTest, TheSameOnGUIGetsTheSameIdsEveryPass)
{
    AddProbe("A");
    Repaint();
    const int first[] = { ProbeId(0), ProbeId(1), ProbeId(2) };
    Queue(InputEvent::kKeyDown);
    SendQueuedEvents();
    Repaint();
    EXPECT_EQ(first[0], ProbeId(0));
    EXPECT_EQ(first[2], ProbeId(2));
    EXPECT_NE(first[0], first[1]);
    Recorded();
}

TEST_F(GUIDeliveryTest, AnUnhandledExceptionCountsAsUnusedAndTheNextScriptGetsTheEvent)
{
    AddProbe("A");
    AddProbe("B");
    SetString("s_ThrowFrom", "A");
    SetUseOn(InputEvent::kMouseDown, "B");
    Queue(InputEvent::kMouseDown);
    ConsoleCapture console;
    SendQueuedEvents();
    EXPECT_TRUE(console.Contains("OnGUI of A failed"));
    // The exception emptied A's clip stack without a complaint about balance.
    EXPECT_FALSE(console.Contains("GUIClips"));
    EXPECT_EQ("A:Layout,B:Layout,A:MouseDown,B:MouseDown", Recorded());
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount());
}

TEST_F(GUIDeliveryTest, AfterAnExceptionTheNextScriptSeesTheScreenMouse)
{
    AddProbe("A");
    AddProbe("B");
    // A pushes a region at (100, 50) and throws with it open.
    SetString("s_ThrowFrom", "A");
    SetInt("s_RecordMouse", 1);
    Queue(InputEvent::kMouseDown);
    ConsoleCapture console;
    SendQueuedEvents();
    EXPECT_TRUE(console.Contains("OnGUI of A failed"));
    EXPECT_EQ("A:Layout,B:Layout,A:MouseDown,A mouse 40,30,B:MouseDown,B mouse 40,30", Recorded());
}

TEST_F(GUIDeliveryTest, ExitGUIEndsTheOnGUIQuietlyAndTheUsedEventStaysUsed)
{
    AddProbe("A");
    AddProbe("B");
    SetUseOn(InputEvent::kMouseDown, "A");
    SetString("s_ExitFrom", "A");
    Queue(InputEvent::kMouseDown);
    ConsoleCapture console;
    SendQueuedEvents();
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ("A:Layout,B:Layout,A:MouseDown", Recorded());
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount());
}

TEST_F(GUIDeliveryTest, AScriptDestroyedByAnotherOnGUIDropsOutOfTheRunningPasses)
{
    AddProbe("A");
    AddProbe("B");
    AddProbe("C");
    // During the layout pass A destroys B, which the pass had already collected.
    SetString("s_Destroyer", "A");
    SetString("s_Victim", "B");
    Queue(InputEvent::kMouseDown);
    SendQueuedEvents();
    EXPECT_EQ("A destroys B,A:Layout,C:Layout,A:MouseDown,C:MouseDown", Recorded());
    Repaint();
    EXPECT_EQ("A:Layout,C:Layout,C:Repaint,A:Repaint", Recorded());
}

TEST_F(GUIDeliveryTest, AMouseClickAScriptUsedTellsTheScenesMouseEvents)
{
    AddProbe("A");
    SetUseOn(InputEvent::kMouseDown);
    Queue(InputEvent::kMouseDown);
    SendQueuedEvents();
    EXPECT_TRUE(GetGUIManagerPtr()->GetMouseUsed());
    MonoObject* flag = CallTestScript("GUIProbe", "MouseMovedFlag");
    ASSERT_NE(nullptr, flag);
    EXPECT_TRUE(*static_cast<bool*>(mono_object_unbox(flag)));
    Recorded();
}

TEST_F(GUIDeliveryTest, EveryManagedMethodAndClassTheGUICallsIsFound)
{
    const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
    const ScriptingMethodMono* methods[] = { &classes.makeMasterEventCurrent, &classes.callWindowDelegate,
        &classes.getGUITargetAttrValue, &classes.endGUIFromException, &classes.beginGUI, &classes.endGUI };
    for (const ScriptingMethodMono* method : methods)
        EXPECT_FALSE(method->IsNull());
    EXPECT_NE(nullptr, classes.guiSkin);
    EXPECT_NE(nullptr, classes.guiStyle);
    EXPECT_NE(nullptr, classes.sliderState);
    EXPECT_EQ(classes.guiStyle, GetIIMGUI()->GetGUIStyleScriptingClass());
}

TEST_F(GUIDeliveryTest, EventsTakenOffTheQueueByAScriptAreNotRemovedAgain)
{
    AddProbe("A");
    SetInt("s_PopAll", 1);
    SetUseOn(InputEvent::kMouseDown);
    Queue(InputEvent::kMouseDown);
    Queue(InputEvent::kKeyUp);
    SendQueuedEvents();
    EXPECT_EQ("A:Layout,A:MouseDown,popped MouseDown,popped KeyUp", Recorded());
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount());
}

TEST_F(GUIDeliveryTest, ADisplayIndexOutsideTheTablesReadsDisplayZero)
{
    AddProbe("A");
    SetInt("s_SetDisplayIndex", 12);
    Queue(InputEvent::kKeyDown);
    SendQueuedEvents();
    EXPECT_EQ("A:Layout,A:KeyDown,display 12 KeyDown True", Recorded());
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex());
}

TEST_F(GUIDeliveryTest, TheDisplayMaskComesFromTheGUITargetAttribute)
{
    MonoBehaviour* plain = AddProbe("A");
    EXPECT_EQ(1, plain->GetGUIDisplayTarget());
    Velto::GameObject* other = MakeGameObject("Other");
    MonoBehaviour* targeted = AddScript(*other, TestScriptClass("GUIOnOtherDisplays"));
    EXPECT_EQ(6, targeted->GetGUIDisplayTarget());
}

TEST_F(GUIDeliveryTest, WithoutGUIScriptsTheMouseUsedFlagIsCleared)
{
    GetGUIManagerPtr()->SetMouseUsed(true);
    KeyboardControl() = 12;
    Queue(InputEvent::kMouseDown);
    SendQueuedEvents();
    EXPECT_FALSE(GetGUIManagerPtr()->GetMouseUsed());
    EXPECT_EQ(12, KeyboardControl());
}

TEST(GUIBindings, EventGUIUtilityGUIClipAndGUISettingsOutsideOnGUI)
{
    ASSERT_TRUE(MonoStarted());
    InitializeIMGUIModule();
    GetSpecificGUIState(0).m_OnGUIState.enabled = false;
    EXPECT_EQ("Ignore MouseDown", CallTestScriptForString("GUICalls", "EventTypes"));
    GetSpecificGUIState(0).m_OnGUIState.enabled = true;
    EXPECT_EQ("[] [Copy] []", CallTestScriptForString("GUICalls", "CommandName"));
    EXPECT_EQ("GetRef", CallTestScriptForString("GUICalls", "NullEvent"));
    EXPECT_EQ("1 2 3", CallTestScriptForString("GUICalls", "ControlIds"));
    EXPECT_EQ("0 0 0 0", CallTestScriptForString("GUICalls", "TopmostRect"));
    EXPECT_EQ("2.0", CallTestScriptForString("GUICalls", "CursorFlashSpeed"));
    CleanupIMGUIModule();
}

namespace
{
// Stands in for the GUI module, counting the control-id lists it hands out and takes back.
class CountingIMGUI : public IIMGUI
{
public:
    bool MonoBehaviourDoGUI(int, ObjectGUIState&, int, int, ScriptingMethodMono*, PPtr<MonoBehaviour>) override
    {
        return false;
    }
    void AddGUIScript(ListNode<MonoBehaviour>&) override { }
    _MonoClass* GetGUIStyleScriptingClass() override { return nullptr; }
    void ClearDeveloperConsole() override { }
    void SetDeveloperConsoleVisible(bool) override { }
    bool IsDeveloperConsoleVisible() override { return false; }
    int QueryGUIDisplayTarget(_MonoClass*) override { return 1; }
    void ForgetObjectGUI(int) override { }
    ObjectGUIState* CreateObjectGUIState() override
    {
        ++m_Created;
        return &m_State;
    }
    void DestroyObjectGUIState(ObjectGUIState* state) override { m_Destroyed.push_back(state); }

    ObjectGUIState m_State;
    int m_Created = 0;
    std::vector<ObjectGUIState*> m_Destroyed;
};

class BehaviourGUIStateTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        SetIIMGUI(&m_GUI);
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        SetIIMGUI(nullptr);
    }

    CountingIMGUI m_GUI;
};
} // namespace

TEST_F(BehaviourGUIStateTest, ABehavioursControlIdsAreMadeOnFirstUseAndFreedWithIt)
{
    MonoBehaviour* behaviour = AddScript(*MakeGameObject("A"), TestScriptClass("GUIProbe"));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(0, m_GUI.m_Created);
    EXPECT_EQ(&m_GUI.m_State, behaviour->GetObjectGUIState());
    EXPECT_EQ(&m_GUI.m_State, behaviour->GetObjectGUIState());
    EXPECT_EQ(1, m_GUI.m_Created);
    Velto::DestroyObjectHighLevel(behaviour);
    EXPECT_EQ(std::vector<ObjectGUIState*> { &m_GUI.m_State }, m_GUI.m_Destroyed);
}
