// The native button and a window driven from a script's OnGUI through the GUI manager.
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class GUIControlsScriptTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        GetGUIEventManager().ClearEvents();
        InitializeIMGUIModule();
        SetNest(false);
        SetFlag("s_Modal", false);
        AddScript(*MakeGameObject("Probe"), TestScriptClass("GUIControlsProbe"));
        Recorded();
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        // The GUI made a skin for the script's controls.
        DestroyBehavioursWithoutGameObjects();
        CleanupGUIResources();
        CleanupIMGUIModule();
        GetGUIEventManager().ClearEvents();
    }

    static void SetFlag(const char* name, bool value)
    {
        MonoClass* probe = TestScriptClass("GUIControlsProbe");
        mono_field_static_set_value(
            mono_class_vtable(mono_domain_get(), probe), mono_class_get_field_from_name(probe, name), &value);
    }
    static void SetNest(bool nest) { SetFlag("s_Nest", nest); }

    static void Queue(uint32_t type, Vector2f position)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = position;
        GetGUIEventManager().QueueEvent(event);
    }

    static void SendQueuedEvents() { gPlayerLoopCallbacks.slots[kPlayerLoopIMGUISendQueuedEvents](); }
    static void Repaint() { gPlayerLoopCallbacks.slots[kPlayerLoopIMGUIRepaint](); }
};
} // namespace

TEST_F(GUIControlsScriptTest, AClickOnTheButtonReachesTheScriptAndTheWindowFunctionRuns)
{
    Queue(InputEvent::kMouseDown, Vector2f(10.0f, 10.0f));
    Queue(InputEvent::kMouseUp, Vector2f(10.0f, 10.0f));
    SendQueuedEvents();
    // Each event's layout pass runs the window's layout; the button uses both mouse events, so
    // neither reaches the window (nor stays queued).
    EXPECT_EQ("window:Layout,window:Layout,click", Recorded());
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount());
    Repaint();
    EXPECT_EQ("window:Layout,window:Repaint", Recorded());
}

TEST_F(GUIControlsScriptTest, AWindowAskedForInsideAWindowFunctionIsRefused)
{
    SetNest(true);
    ConsoleCapture console;
    Repaint();
    EXPECT_EQ("window:Layout,nested:0,window:Repaint,nested:0", Recorded());
    EXPECT_TRUE(console.Contains("GUI Error: You called GUI.Window inside a another window's function."))
        << console.Get();
}

TEST_F(GUIControlsScriptTest, WithAModalWindowAMouseDownOutsideItReachesTheScriptAsIgnore)
{
    SetFlag("s_Modal", true);
    Repaint();
    Recorded();
    // On the button, outside the modal window, which runs first and sees the mouse outside it:
    // the script then sees the press, and the release without a hot control, as Ignore, so the
    // click the same events give without the modal window does not happen.
    Queue(InputEvent::kMouseDown, Vector2f(10.0f, 10.0f));
    Queue(InputEvent::kMouseUp, Vector2f(10.0f, 10.0f));
    SendQueuedEvents();
    EXPECT_EQ("window:Layout,window:Ignore,saw:Ignore,window:Layout,window:Ignore,saw:Ignore", Recorded());
    SetFlag("s_Modal", false);
}
