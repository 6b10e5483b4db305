#include "Platform/TV/Input/TVInput.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Platform/TV/Input/ZRKInput.h"
#include "Runtime/Player/PlayerQuit.h"
#include "Tests/Platform/TV/Input/TVInputFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace HostEventRecords;

namespace
{
class TVInputTest_ : public TVInputFixture
{
};

const int kUp = 273, kDown = 274, kRight = 275, kLeft = 276;
const int kReturn = 13, kEscape = 27, kMouse0 = 323;
} // namespace

TEST_F(TVInputTest_, RemoteArrowsPressTheirKeysAndAnyReleaseReleasesAll)
{
    Push(MakeKey(true, 346));
    Push(MakeKey(true, 347));
    Push(MakeKey(true, 348));
    InputProcess();
    EXPECT_TRUE(Input().GetKey(kUp));
    EXPECT_TRUE(Input().GetKey(kDown));
    EXPECT_TRUE(Input().GetKey(kRight));
    EndFrame();

    Push(MakeKey(false, 349)); // "left" was never down
    InputProcess();
    for (int key : { kUp, kDown, kRight, kLeft })
        EXPECT_FALSE(Input().GetKey(key)) << key;
}

TEST_F(TVInputTest_, PressAndReleaseInOnePassShowBothEdgesButNoHold)
{
    Push(MakeKey(true, 346));
    Push(MakeKey(false, 346));
    InputProcess();
    EXPECT_TRUE(Input().GetKeyDown(kUp));
    EXPECT_TRUE(Input().GetKeyUp(kUp));
    EndFrame();
    EXPECT_FALSE(Input().GetKey(kUp)); // not held into the next frame
}

TEST_F(TVInputTest_, TheOkKeyIsMouse0OnlyWhenTheTouchPadDrivesThePointer)
{
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPointer, 1);
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPad, 1);
    struct Case
    {
        int mode;
        int symbol;
        int key;
    };
    const Case cases[]
        = { { 0, 354, kReturn }, { 1, 354, kReturn }, { 2, 354, kMouse0 }, { 2, 122, kMouse0 }, { 0, 122, kReturn } };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(ZRKInput::SetTouchPadMode(c.mode)) << c.mode;
        EndFrame();
        ProcessKey(MakeKey(true, c.symbol), true);
        EXPECT_TRUE(Input().GetKey(c.key)) << "mode " << c.mode << " symbol " << c.symbol;
        EXPECT_FALSE(Input().GetKey(c.key == kReturn ? kMouse0 : kReturn)) << c.mode;
        EndFrame();
        ProcessKey(MakeKey(false, c.symbol), false);
        EndFrame();
        EXPECT_FALSE(Input().GetKey(c.key));
    }
}

TEST_F(TVInputTest_, BackExitAndHomeHubKeys)
{
    struct Case
    {
        const char* what;
        bool down;
        int symbol;
        bool escape, quit, homeHub;
    };
    const Case cases[] = {
        { "back down", true, 344, true, false, false },
        { "back up", false, 344, false, false, false },
        { "exit down", true, 345, false, true, false },
        { "exit up", false, 345, false, false, false },
        { "home hub down", true, 333, false, true, true },
        { "home hub up", false, 333, false, false, false },
        { "unknown key", true, 500, false, false, false },
    };
    for (const Case& c : cases)
    {
        Input().SetShouldQuit(false);
        Input().SetKeyState(kEscape, false);
        SetHomeHubKeyPushed(false);
        EndFrame();
        Push(MakeKey(c.down, c.symbol));
        InputProcess();
        EXPECT_EQ(c.escape, Input().GetKey(kEscape)) << c.what;
        EXPECT_EQ(c.quit, Input().GetShouldQuit()) << c.what;
        EXPECT_EQ(c.homeHub, IsHomeHubKeyPushed()) << c.what;
        EXPECT_EQ(c.homeHub ? 100 : 0, GetNormalQuitExitCode()) << c.what;
    }
}

// What the GUI hears of each key: the remote's keys as their own keys, keyboard keys by their
// codes with the character they type, and nothing of the keys that steer the player.
TEST_F(TVInputTest_, KeysReachTheGUIAsKeyEventsWithTheCharacterTheyType)
{
    const int kW = 119, kBackspace = 8, kTab = 9, kJoystickButton0 = 330;
    struct Case
    {
        const char* what;
        int symbol;
        int keyCode; // 0: no event
        uint16_t character;
    };
    const Case cases[] = {
        { "letter", kW, kW, 'w' },
        { "space", 32, 32, ' ' },
        { "digit", 55, 55, '7' },
        { "backspace types nothing", kBackspace, kBackspace, 0 },
        { "tab", kTab, kTab, 9 },
        { "remote up", 346, kUp, 0 },
        { "remote ok", 354, kReturn, 10 },
        { "remote back", 344, kEscape, 0 },
        { "home hub", 333, 0, 0 },
        { "a code of no keyboard key", kJoystickButton0, 0, 0 },
        { "a code without a key", 65, 0, 0 },
    };
    for (const Case& c : cases)
    {
        TakeGUIEvents();
        Input().SetShouldQuit(false);
        Push(MakeKey(true, c.symbol));
        Push(MakeKey(false, c.symbol));
        InputProcess();
        std::vector<InputEvent> events = TakeGUIEvents();
        EndFrame();
        if (c.keyCode == 0)
        {
            EXPECT_TRUE(events.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(2u, events.size()) << c.what;
        EXPECT_EQ(static_cast<uint32_t>(InputEvent::kKeyDown), events[0].type) << c.what;
        EXPECT_EQ(c.keyCode, events[0].keyCode) << c.what;
        EXPECT_EQ(c.character, events[0].character) << c.what;
        EXPECT_EQ(static_cast<uint32_t>(InputEvent::kKeyUp), events[1].type) << c.what;
        EXPECT_EQ(0, events[1].character) << c.what;
    }
    Input().SetShouldQuit(false);
    SetHomeHubKeyPushed(false);
}

// Typed keys reach text fields as the GUI's key events alone: the frame's text, which scripts read,
// stays empty however many keys a keyboard or the remote types.
TEST_F(TVInputTest_, TypedKeysReachTheGUIAndLeaveTheFrameTextEmpty)
{
    const int kW = 119, kBackspace = 8, kRemoteOk = 354;
    TakeGUIEvents();
    for (int symbol : { kW, int(' '), int('7'), kReturn, kBackspace, kRemoteOk })
    {
        Push(MakeKey(true, symbol));
        Push(MakeKey(false, symbol));
    }
    InputProcess();
    std::string typed;
    for (const InputEvent& event : TakeGUIEvents())
        if (event.type == static_cast<uint32_t>(InputEvent::kKeyDown) && event.character != 0)
            typed += static_cast<char>(event.character);
    EXPECT_EQ("w 7\n\n", typed);
    EXPECT_STREQ("", Input().GetInputString().c_str());
    EndFrame();
}

TEST_F(TVInputTest_, AKeyboardKeyIsHeldUnderItsOwnCode)
{
    const int kW = 119;
    Push(MakeKey(true, kW));
    InputProcess();
    EXPECT_TRUE(Input().GetKeyDown(kW));
    EXPECT_TRUE(Input().GetKey(kW));
    EndFrame();
    Push(MakeKey(false, kW));
    InputProcess();
    EXPECT_TRUE(Input().GetKeyUp(kW));
    EXPECT_FALSE(Input().GetKey(kW));
}

TEST_F(TVInputTest_, OnlyThePassLastMotionMovesThePointer)
{
    Push(MakeMotion(100, 100, 5, 5));
    Push(MakeMotion(300, 200, -7, 3));
    InputProcess();
    EXPECT_EQ(300.0f, Input().GetMousePositionX());
    EXPECT_EQ(520.0f, Input().GetMousePositionY()); // 720 - 200: the host's y grows downwards
    EXPECT_EQ(-7.0f, Input().GetMouseDelta(0));
    EXPECT_EQ(-3.0f, Input().GetMouseDelta(1));

    Push(MakeMotion(2000, 900, 0, 0));
    InputProcess();
    EXPECT_EQ(1280.0f, TVInputTest::GetCursorX());
    EXPECT_EQ(0.0f, TVInputTest::GetCursorY());
    InputProcess();
    EXPECT_EQ(0.0f, Input().GetMouseDelta(0)); // the delta lasts one pass
}

TEST_F(TVInputTest_, ARecentreRequestMovesThePointerToTheMiddle)
{
    TVInputTest::SetCursor(1000.0f, 100.0f);
    Push(MakeRecentre(1));
    InputProcess();
    EXPECT_EQ(1000.0f, TVInputTest::GetCursorX());

    Push(MakeRecentre(0));
    InputProcess();
    EXPECT_EQ(640.0f, TVInputTest::GetCursorX());
    EXPECT_EQ(360.0f, TVInputTest::GetCursorY());
    EXPECT_EQ(360.0f, Input().GetMouseDelta(0)); // 1000 - 640
    EXPECT_EQ(260.0f, Input().GetMouseDelta(1)); // -(100 - 360)
}

TEST_F(TVInputTest_, PointerMovesAndButtonsQueueGUIEvents)
{
    Push(MakeMotion(100, 700, 4, 0));
    InputProcess();
    std::vector<InputEvent> events = TakeGUIEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseMove), events[0].type);
    EXPECT_EQ(100.0f, events[0].mousePosition.x);
    EXPECT_EQ(700.0f, events[0].mousePosition.y);

    Push(MakeEvent(HostSDL::kEventMouseButtonDown));
    Push(MakeMotion(110, 700, 10, 0));
    InputProcess();
    events = TakeGUIEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseDrag), events[0].type);
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseDown), events[1].type);

    EndFrame();
    InputProcess(); // no change: nothing queued
    EXPECT_TRUE(TakeGUIEvents().empty());
    EndFrame();
    Push(MakeEvent(HostSDL::kEventMouseButtonUp));
    InputProcess();
    events = TakeGUIEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseUp), events[0].type);
}

TEST_F(TVInputTest_, TwoHandPointingWritesJoystick2)
{
    Push(MakeTwoHand(Hand { 2, 1920, 0, true }, Hand { 1, 960, 540, false }));
    InputProcess();
    EXPECT_FLOAT_EQ(1.0f, Input().GetJoystickPosition(2, 2));
    EXPECT_FLOAT_EQ(-1.0f, Input().GetJoystickPosition(2, 3));
    EXPECT_EQ(0.0f, Input().GetJoystickPosition(2, 4)); // hand 2 not valid
    EXPECT_TRUE(Input().GetKey(370));
    EXPECT_FALSE(Input().GetKey(371));
    EndFrame();
    Push(MakeTwoHand(Hand { 3, 0, 0, false }, Hand { 4, 960, 540, true }));
    InputProcess();
    EXPECT_FALSE(Input().GetKey(370));
    EXPECT_TRUE(Input().GetKey(371));
    EXPECT_FLOAT_EQ(0.0f, Input().GetJoystickPosition(2, 4));
}

TEST_F(TVInputTest_, TheTouchPadIsJoystick1InTouchPadMode1)
{
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPad, 1);
    ASSERT_TRUE(ZRKInput::SetTouchPadMode(1));
    struct Case
    {
        int16_t x, y;
        float axisX, axisY;
    };
    const Case cases[] = { { 0, 0, -1.0f, -1.0f }, { 1024, 1024, 1.0f, 1.0f }, { 512, 256, 0.0f, -0.5f } };
    for (const Case& c : cases)
    {
        UpdateRawInput(MakeRawTouch(3, c.x, c.y));
        EXPECT_FLOAT_EQ(c.axisX, Input().GetJoystickPosition(1, 0)) << c.x;
        EXPECT_FLOAT_EQ(c.axisY, Input().GetJoystickPosition(1, 1)) << c.y;
    }
    std::vector<std::string> names { "stale" };
    GetJoystickNames(names);
    EXPECT_EQ(std::vector<std::string> { "CorvaneTV Touchpad" }, names);
    ASSERT_TRUE(ZRKInput::SetTouchPadMode(0));
    GetJoystickNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(TVInputTest_, ALiftedFingerLetsThePadJoystickFallBack)
{
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPad, 1);
    ASSERT_TRUE(ZRKInput::SetTouchPadMode(1));
    InputAxis axis = InputAxis::MakeJoystick(0);
    axis.SetName("Pad X");
    axis.SetJoystickNumber(1);
    axis.SetGravity(3.0f);
    Input().GetAxes().push_back(axis);
    Time().SetDeltaTimeHack(0.1f);
    Input().SetJoystickPosition(1, 0, 0.75f);
    Input().ProcessInput();
    const float held = Input().GetAxes().back().GetValue();
    ASSERT_GT(held, 0.3f);

    UpdateRawInput(MakeRawTouch(3, 896, 512)); // a finger on the pad holds the axis
    InputProcess();
    EXPECT_FLOAT_EQ(0.75f, Input().GetJoystickPosition(1, 0));
    UpdateRawInput(MakeRawTouch(2, 896, 512)); // lifted: gravity x dt per pass
    InputProcess();
    EXPECT_FLOAT_EQ(held - 0.3f, Input().GetJoystickPosition(1, 0));
    EXPECT_FLOAT_EQ(held - 0.3f, Input().GetAxes().back().GetValue());
}

TEST_F(TVInputTest_, TouchPadMotionMovesThePointerWithoutAMotionRemote)
{
    UpdateRawInput(MakeRawTouch(3, 0, 1024)); // no time has passed: only remembered
    TVInputTest::SetCursor(100.0f, 100.0f);
    InputProcess();
    s_Now = 0.1;
    // One tenth of the pad to the right in 0.1 s: 1280 x 0.1 x 30 x 0.1 pixels.
    UpdateRawInput(MakeRawTouch(3, 102, 1024));
    EXPECT_NEAR(100.0f + 1280.0f * 0.1f * 30.0f * (102.0f / 1024.0f), TVInputTest::GetCursorX(), 0.01f);
    EXPECT_EQ(100.0f, TVInputTest::GetCursorY());

    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceAccelerometer, 1);
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGyroscope, 1);
    const float before = TVInputTest::GetCursorX();
    UpdateRawInput(MakeRawTouch(3, 800, 1024)); // a motion remote points by itself
    EXPECT_EQ(before, TVInputTest::GetCursorX());
}

TEST_F(TVInputTest_, GamepadSteersThePointerOneScreenWidthPerSecond)
{
    ZRKInput::SetGamePadMode(1);
    TVInputTest::SetCursor(1200.0f, 300.0f);
    Input().SetJoystickPosition(1, 0, 1.0f);
    InputProcess(); // at time 0
    Input().ProcessInput();
    ASSERT_EQ(1.0f, Input().GetAxis("Horizontal"));
    s_Now = 0.05;
    InputProcess();
    EXPECT_NEAR(1264.0f, TVInputTest::GetCursorX(), 0.01f);
    s_Now = 0.5;
    InputProcess();
    EXPECT_EQ(1280.0f, TVInputTest::GetCursorX());
    EXPECT_EQ(300.0f, TVInputTest::GetCursorY());

    Input().SetKeyState(350, true); // joystick 1 button 0
    InputProcess();
    EXPECT_TRUE(Input().GetKey(kMouse0));
    EndFrame();
    Input().SetKeyState(350, false);
    InputProcess();
    EXPECT_FALSE(Input().GetKey(kMouse0));
}
