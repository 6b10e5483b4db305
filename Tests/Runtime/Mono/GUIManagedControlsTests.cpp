// The managed GUI's automatic layout and the controls written over the native GUI, run from a
// script's OnGUI through the GUI manager and fed through the GUI event queue.
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class GUIManagedControlsTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        GetGUIEventManager().ClearEvents();
        InitializeIMGUIModule();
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

    void AddProbe(const char* className) { AddScript(*MakeGameObject("Probe"), TestScriptClass(className)); }

    static void SetStatic(const char* className, const char* field, void* value)
    {
        MonoClass* klass = TestScriptClass(className);
        mono_field_static_set_value(
            mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), value);
    }
    static void SetString(const char* className, const char* field, const char* value)
    {
        SetStatic(className, field, MonoStringNew(value));
    }

    static void QueueMouse(uint32_t type, float x, float y)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        GetGUIEventManager().QueueEvent(event);
    }
    static void QueueKey(uint16_t keyCode, uint16_t character, uint32_t modifiers = 0)
    {
        InputEvent event;
        event.type = InputEvent::kKeyDown;
        event.mousePosition = Vector2f(300.0f, 200.0f);
        event.keyCode = keyCode;
        event.character = character;
        event.modifiers = modifiers;
        GetGUIEventManager().QueueEvent(event);
    }

    static void SendQueuedEvents()
    {
        gPlayerLoopCallbacks.slots[kPlayerLoopIMGUISendQueuedEvents]();
        GetGUIEventManager().ClearEvents();
    }
    static void Repaint() { gPlayerLoopCallbacks.slots[kPlayerLoopIMGUIRepaint](); }
};

// ---- Layout: rects worked out by hand in a 400 x 300 area ----

class GUILayoutScriptTest : public GUIManagedControlsTest
{
protected:
    std::string LayOut(const char* layoutCase)
    {
        SetString("GUILayoutProbe", "s_Case", layoutCase);
        Repaint();
        return Recorded();
    }
};
} // namespace

TEST_F(GUILayoutScriptTest, EntriesTakeTheirSizesMarginsAndOptions)
{
    AddProbe("GUILayoutProbe");
    const struct
    {
        const char* layoutCase;
        const char* rects;
    } cases[] = {
        // Margins of 4 keep the entries off the area's edge and 4 apart (the larger facing margin).
        { "fixed", "4 4 100 20|4 28 50 30" },
        // Expanding takes the area's width less the margins; a fixed width wins over the style's
        // size; a maximum width stops an expanding entry.
        { "expand", "4 4 392 20|4 28 60 30|0 62 120 10" },
        // Flexible space takes what the fixed entries leave of the row: 400 - 150 - 16 of margins.
        { "flexible", "4 4 100 20|346 4 50 20|0 0 400 28" },
        // Two entries of 50 to 150 in a row of 200 meet half-way; a minimum width raises a small one.
        { "minmax", "0 0 100 20|100 0 100 20|0 20 70 10" },
        // A padded vertical group of 10 around a row of two margined entries, a space and an entry.
        { "nested", "14 14 30 30|48 14 30 30|10 10 72 38|10 60 20 5|0 0 92 75" },
        // A scroll view 100 high lays out all 30 rows of its content, from the content's corner.
        { "scroll", "0 0 50 20|0 580 50 20|0 0 400 100" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rects, LayOut(c.layoutCase)) << c.layoutCase;
}

TEST_F(GUILayoutScriptTest, ADestroyedBehavioursLayoutGoesWithIt)
{
    const auto storedLayouts = []
    {
        ScriptingInvocation count("VeltoEngine.dll", "VeltoEngine", "GUILayoutUtility", "get_storedLayoutCount");
        return count.Invoke<int>();
    };
    const int before = storedLayouts();
    MonoBehaviour* first = AddScript(*MakeGameObject("First"), TestScriptClass("GUILayoutProbe"));
    MonoBehaviour* second = AddScript(*MakeGameObject("Second"), TestScriptClass("GUILayoutProbe"));
    LayOut("fixed");
    EXPECT_EQ(before + 2, storedLayouts());
    // Each destroyed behaviour takes its own layout, not the other's; the survivor lays out as before.
    DestroyObjectHighLevel(first);
    EXPECT_EQ(before + 1, storedLayouts());
    EXPECT_EQ("4 4 100 20|4 28 50 30", LayOut("fixed"));
    EXPECT_EQ(before + 1, storedLayouts());
    DestroyObjectHighLevel(second);
    EXPECT_EQ(before, storedLayouts());
}

TEST_F(GUILayoutScriptTest, ALaidOutWindowTakesTheSizeOfItsContent)
{
    AddProbe("GUILayoutProbe");
    // The window's content lays out from the window's corner: 100 wide, 40 and 20 high.
    LayOut("window");
    EXPECT_EQ("50 60 100 60,window 0 40 30 20", LayOut("window"));
}

TEST_F(GUILayoutScriptTest, AnEventAskingForMoreControlsThanTheLayoutHadIsReportedOnce)
{
    AddProbe("GUILayoutProbe");
    ConsoleCapture console;
    EXPECT_EQ("0 0 10 10", LayOut("mismatch"));
    EXPECT_TRUE(console.Contains("asked for more controls than the layout event had")) << console.Get();
}

// ---- Controls: focus, the hot control, keys and the pointer ----

namespace
{
class GUIControlScriptTest : public GUIManagedControlsTest
{
protected:
    void Use(const char* control)
    {
        SetString("GUIControlProbe", "s_Control", control);
        SetString("GUIControlProbe", "s_Text", "");
        float value = 0.0f;
        SetStatic("GUIControlProbe", "s_Value", &value);
        int selected = 0;
        SetStatic("GUIControlProbe", "s_Selected", &selected);
        AddProbe("GUIControlProbe");
        Recorded();
    }
    static std::string CopyBuffer() { return CallTestScriptForString("GUIControlCalls", "CopyBuffer"); }
};

const uint16_t kKeyBackspace = 8;
const uint16_t kKeyA = 97, kKeyC = 99, kKeyV = 118, kKeyX = 120;
const uint32_t kControl = 2;
} // namespace

TEST_F(GUIControlScriptTest, AClickFocusesTheTextFieldWhichTakesTypedKeysUpToItsLength)
{
    Use("textfield");
    QueueMouse(InputEvent::kMouseDown, 20.0f, 15.0f);
    QueueMouse(InputEvent::kMouseUp, 20.0f, 15.0f);
    SendQueuedEvents();
    EXPECT_EQ("MouseDown: hot focus field,MouseUp: focus field", Recorded());

    for (char c : std::string("hi"))
        QueueKey(c, c);
    QueueKey(kKeyBackspace, 0);
    // Five at most: the sixth is cut.
    for (char c : std::string("abcde"))
        QueueKey(c, c);
    SendQueuedEvents();
    EXPECT_EQ("KeyDown:h focus field,KeyDown:hi focus field,KeyDown:h focus field,KeyDown:ha focus field,"
              "KeyDown:hab focus field,KeyDown:habc focus field,KeyDown:habcd focus field,"
              "KeyDown:habcd focus field",
        Recorded());

    // A click on no control takes the focus away: keys no longer reach the field.
    QueueMouse(InputEvent::kMouseDown, 300.0f, 200.0f);
    QueueKey('x', 'x');
    SendQueuedEvents();
    EXPECT_EQ("MouseDown:habcd focus field,KeyDown:habcd", Recorded());
}

TEST_F(GUIControlScriptTest, ArrowsHomeAndEndMoveTheCursorAndShiftSelects)
{
    const uint16_t kDelete = 127, kLeft = 276, kHome = 278, kEnd = 279;
    const uint32_t kShift = 1;
    Use("textfield");
    QueueMouse(InputEvent::kMouseDown, 20.0f, 15.0f);
    QueueMouse(InputEvent::kMouseUp, 20.0f, 15.0f);
    for (char c : std::string("abcd"))
        QueueKey(c, c);
    SendQueuedEvents();
    Recorded();
    QueueKey(kHome, 0);
    QueueKey(kDelete, 0);
    QueueKey(kEnd, 0);
    QueueKey(kLeft, 0);
    QueueKey(kKeyBackspace, 0);
    // Selects the "b" before the cursor; the typed key takes its place.
    QueueKey(kHome, 0, kShift);
    QueueKey('x', 'x');
    SendQueuedEvents();
    EXPECT_EQ("KeyDown:abcd focus field,KeyDown:bcd focus field,KeyDown:bcd focus field,KeyDown:bcd focus field,"
              "KeyDown:bd focus field,KeyDown:bd focus field,KeyDown:xd focus field",
        Recorded());
}

TEST_F(GUIControlScriptTest, CutAndPasteGoThroughTheCopyBufferButAPasswordIsNeverCopied)
{
    Use("textfield");
    QueueMouse(InputEvent::kMouseDown, 20.0f, 15.0f);
    QueueMouse(InputEvent::kMouseUp, 20.0f, 15.0f);
    for (char c : std::string("abc"))
        QueueKey(c, c);
    QueueKey(kKeyA, 0, kControl);
    QueueKey(kKeyX, 0, kControl);
    SendQueuedEvents();
    EXPECT_EQ("abc", CopyBuffer());
    Recorded();
    QueueKey(kKeyV, 0, kControl);
    QueueKey(kKeyV, 0, kControl);
    SendQueuedEvents();
    EXPECT_EQ("KeyDown:abc focus field,KeyDown:abcab focus field", Recorded());

    SetString("GUIControlProbe", "s_Control", "password");
    SetString("GUIControlProbe", "s_Text", "secret");
    QueueMouse(InputEvent::kMouseDown, 20.0f, 15.0f);
    QueueKey(kKeyA, 0, kControl);
    QueueKey(kKeyC, 0, kControl);
    SendQueuedEvents();
    EXPECT_EQ("abc", CopyBuffer());
}

TEST_F(GUIControlScriptTest, TheSliderFollowsTheDraggedThumbAndJumpsToAPressBesideIt)
{
    Use("slider");
    // The thumb (20 wide) starts at x 10; the track leaves it 180 of travel for 0 to 100.
    QueueMouse(InputEvent::kMouseDown, 20.0f, 15.0f);
    QueueMouse(InputEvent::kMouseDrag, 110.0f, 15.0f);
    QueueMouse(InputEvent::kMouseDrag, 500.0f, 15.0f);
    QueueMouse(InputEvent::kMouseUp, 500.0f, 15.0f);
    SendQueuedEvents();
    EXPECT_EQ("MouseDown:0 hot,MouseDrag:50 hot,MouseDrag:100 hot,MouseUp:100", Recorded());

    // A press beside the thumb brings the thumb's middle under the pointer: (55 - 10 - 10) / 180.
    QueueMouse(InputEvent::kMouseDown, 55.0f, 15.0f);
    QueueMouse(InputEvent::kMouseUp, 55.0f, 15.0f);
    SendQueuedEvents();
    EXPECT_EQ("MouseDown:19.44 hot,MouseUp:19.44", Recorded());
}

TEST_F(GUIControlScriptTest, AScrollbarsThumbIsAsLongAsThePartItShowsAndStopsAtTheEnd)
{
    Use("scrollbar");
    QueueMouse(InputEvent::kMouseDown, 20.0f, 20.0f);
    QueueMouse(InputEvent::kMouseDrag, 20.0f, 70.0f);
    QueueMouse(InputEvent::kMouseDrag, 20.0f, 500.0f);
    QueueMouse(InputEvent::kMouseUp, 20.0f, 500.0f);
    SendQueuedEvents();
    // Dragged by half its travel: half of the 50 the view can move; then no further than 100 - 50.
    EXPECT_EQ("MouseDown:0 hot,MouseDrag:25 hot,MouseDrag:50 hot,MouseUp:50", Recorded());
}

TEST_F(GUIControlScriptTest, AControlsTooltipIsTheGUIsWhileThePointerIsOverIt)
{
    Use("tooltip");
    // A pointer move reaches no script, but the repaint after it takes its position.
    QueueMouse(InputEvent::kMouseMove, 20.0f, 15.0f);
    SendQueuedEvents();
    Repaint();
    QueueMouse(InputEvent::kMouseMove, 300.0f, 200.0f);
    SendQueuedEvents();
    Repaint();
    EXPECT_EQ("Repaint:tip,Repaint:", Recorded());
}

TEST_F(GUIControlScriptTest, TheRepeatButtonIsTrueWhileHeld)
{
    Use("repeat");
    QueueMouse(InputEvent::kMouseDown, 20.0f, 15.0f);
    SendQueuedEvents();
    Repaint();
    EXPECT_EQ("MouseDown:True hot,Repaint:True hot", Recorded());
    QueueMouse(InputEvent::kMouseUp, 20.0f, 15.0f);
    SendQueuedEvents();
    Repaint();
    EXPECT_EQ("MouseUp:False,Repaint:False", Recorded());
}

TEST_F(GUIControlScriptTest, AToolbarCellIsSelectedByAReleaseOnTheCellThatWasPressed)
{
    Use("toolbar");
    // Four cells of 50 from x 10: the third spans 110 to 160.
    QueueMouse(InputEvent::kMouseDown, 125.0f, 15.0f);
    QueueMouse(InputEvent::kMouseUp, 125.0f, 15.0f);
    QueueMouse(InputEvent::kMouseDown, 125.0f, 15.0f);
    QueueMouse(InputEvent::kMouseUp, 20.0f, 15.0f);
    SendQueuedEvents();
    EXPECT_EQ("MouseDown:0 hot,MouseUp:2,MouseDown:2 hot,MouseUp:2", Recorded());
}

TEST_F(GUIControlScriptTest, ANamedFieldTakesTheFocusByItsName)
{
    Use("textfield");
    bool focus = true;
    SetStatic("GUIControlProbe", "s_FocusByName", &focus);
    QueueKey('q', 'q');
    QueueKey('q', 'q');
    SendQueuedEvents();
    EXPECT_EQ("KeyDown: focus field,KeyDown:q focus field", Recorded());
    focus = false;
    SetStatic("GUIControlProbe", "s_FocusByName", &focus);
}

TEST(GUIControlPlacement, GridCellsAndScaledImages)
{
    ASSERT_TRUE(MonoStarted());
    // Five cells, two a row in 100 x 50: cells 100 - 6 wide less the spacing of 6 (the larger
    // side margin), three rows spaced 4 (the larger of top and bottom).
    EXPECT_EQ("0 0 47 14|53 0 47 14|0 18 47 14|53 18 47 14|0 36 47 14",
        CallTestScriptForString("GUIControlCalls", "GridCells"));
    const struct
    {
        int mode;
        float aspect;
        const char* rects;
    } images[] = {
        { 0, 1.0f, "0 0 200 100/0 0 1 1" },
        // Fit: a square image is as high as the rect, centred across.
        { 2, 1.0f, "50 0 100 100/0 0 1 1" },
        // Fit: an image four wide for one high is as wide as the rect, centred up and down.
        { 2, 4.0f, "0 25 200 50/0 0 1 1" },
        // Crop: the square image shows its middle half, top to bottom.
        { 1, 1.0f, "0 0 200 100/0 0.25 1 0.5" },
    };
    for (const auto& image : images)
    {
        int mode = image.mode;
        float aspect = image.aspect;
        void* arguments[] = { &mode, &aspect };
        EXPECT_EQ(image.rects, CallTestScriptForString("GUIControlCalls", "ScaledImage", arguments)) << image.mode;
    }
}
