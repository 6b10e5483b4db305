#include "Platform/TV/Input/TVInput.h"

#include "Platform/TV/Host/HostSDL.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Platform/TV/Input/TVInputState.h"
#include "Platform/TV/Input/ZRKGamepad.h"
#include "Platform/TV/Input/ZRKInput.h"
#include "Platform/TV/Input/ZRKSensors.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/InputEventHelpers.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/PlayerQuit.h"
#include "Runtime/Player/ScreenSize.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>

namespace
{
TVInputState s_State;
TVInputTest::Clock s_Clock = nullptr;

const int kKeyJoystick2Button0 = 370;
const int kKeyJoystick2Button1 = 371;
const int kKeyTab = 9;

// Host key symbols of the remote.
const int kSymbolUp = 346;
const int kSymbolDown = 347;
const int kSymbolRight = 348;
const int kSymbolLeft = 349;
const int kSymbolOk = 354;
const int kSymbolEnter = 122;
const int kSymbolBack = 344;
const int kSymbolExit = 345;
const int kSymbolHomeHub = 333;

const int kTwoHandFrameWidth = 1920;
const int kTwoHandFrameHeight = 1080;
const float kTouchPadRange = 1024.0f;
const int kRawTouchReleased = 2;
const int kRawTouchMoved = 3;
// How much faster than the pad's own travel the pointer follows a finger.
const float kTouchPadPointerSpeed = 30.0f;
const float kStillMotionSqr = 1e-5f * 1e-5f;
const float kMovedMouseSqr = 1e-6f;
const float kGravityEpsilon = 0.001f;

float Clamp(float value, float high)
{
    return std::min(std::max(value, 0.0f), high);
}

void ClampCursor(const ScreenSize& screen)
{
    s_State.cursor.x = Clamp(s_State.cursor.x, static_cast<float>(screen.width));
    s_State.cursor.y = Clamp(s_State.cursor.y, static_cast<float>(screen.height));
}

bool HandPressed(int16_t state)
{
    return state == 2 || state == 4;
}

float TwoHandAxis(int16_t value, int frameSize)
{
    return static_cast<float>(value) * 2.0f / static_cast<float>(frameSize) - 1.0f;
}

// The kept events of one pass: only the last of each kind is applied.
struct PassEvents
{
    HostSDL::Event motion;
    HostSDL::Event twoHand;
    HostSDL::Event rawTouch;
    bool hasMotion = false;
    bool hasTwoHand = false;
    bool hasRawTouch = false;
};

// A recentre request becomes a motion to the middle of the screen that moves the pointer there.
HostSDL::Event RecentreMotion()
{
    const ScreenSize screen = GetScreenSize();
    const int halfWidth = screen.width / 2;
    const int halfHeight = screen.height / 2;
    const int moveX = static_cast<int>(static_cast<unsigned>(s_State.cursor.x)) - halfWidth;
    const int moveY = static_cast<int>(static_cast<unsigned>(s_State.cursor.y)) - halfHeight;
    return HostEventRecords::MakeMotion(static_cast<uint16_t>(halfWidth), static_cast<uint16_t>(halfHeight),
        static_cast<int16_t>(moveX), static_cast<int16_t>(moveY));
}

void DispatchEvent(const HostSDL::Event& event, PassEvents& kept)
{
    InputManager& input = GetInputManager();
    switch (event.Type())
    {
    case HostSDL::kEventKeyDown:
        ProcessKey(event, true);
        break;
    case HostSDL::kEventKeyUp:
        ProcessKey(event, false);
        break;
    case HostSDL::kEventMouseMotion:
        kept.motion = event;
        kept.hasMotion = true;
        break;
    case HostSDL::kEventMouseButtonDown:
        input.SetKeyState(kKeyMouse0, true);
        break;
    case HostSDL::kEventMouseButtonUp:
        input.SetKeyState(kKeyMouse0, false);
        break;
    case HostSDL::kEventTwoHand:
        kept.twoHand = event;
        kept.hasTwoHand = true;
        break;
    case HostSDL::kEventRawTouch:
        kept.rawTouch = event;
        kept.hasRawTouch = true;
        break;
    case HostSDL::kEventSensor:
        ZRKSensors::ProcessSensors(event);
        break;
    case HostSDL::kEventCursorRecentre:
        if (HostEventRecords::Read<int32_t>(event, HostEventRecords::kRecentreCode) == 0)
        {
            kept.motion = RecentreMotion();
            kept.hasMotion = true;
        }
        break;
    default:
        break;
    }
}

// While the finger is off the pad, the pad's joystick axes fall back the way their settings say.
void ReturnTouchPadJoystick()
{
    InputManager& input = GetInputManager();
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : input.GetAxes())
    {
        if (axis.GetJoystickNumber() != 1 || (axis.GetAxis() != 0 && axis.GetAxis() != 1)
            || std::fabs(axis.GetGravity()) <= kGravityEpsilon)
            continue;
        axis.DoGravity(dt);
        input.SetJoystickPosition(1, axis.GetAxis(), axis.GetValue());
    }
}

void SteerPointerWithGamepad(int firstJoystick, double now)
{
    InputManager& input = GetInputManager();
    const float h = input.GetAxis("Horizontal");
    const float v = input.GetAxis("Vertical");
    const Vector2f& delta = s_State.motionDelta;
    if (delta.x * delta.x + delta.y * delta.y <= kStillMotionSqr)
    {
        const ScreenSize screen = GetScreenSize();
        const float f = static_cast<float>(screen.width * (now - s_State.lastPassTime));
        s_State.motionDelta = Vector2f(h * f, v * f);
        s_State.cursor.x += s_State.motionDelta.x;
        s_State.cursor.y += s_State.motionDelta.y;
        ClampCursor(screen);
    }
    const int key = kFirstAnyJoystickButtonKey + kJoystickButtonsPerJoystick * firstJoystick;
    if (input.GetKeyDown(key))
        input.SetKeyState(kKeyMouse0, true);
    if (input.GetKeyUp(key))
        input.SetKeyState(kKeyMouse0, false);
}
// A keyboard key the host reports by its key code: the keys of the key table below the mouse
// buttons. The remote's own symbols, which partly share those numbers, come first.
bool IsKeyboardKey(int symbol)
{
    return symbol > 0 && symbol < kFirstMouseButtonKey && KeyToString(symbol)[0] != '\0';
}

// The character a key types: a printable key's own (a lower-case letter: the host reports no
// shift), return and tab; 0 for the keys that type none.
int KeyCharacter(int key)
{
    const bool typesCharacter = key == kKeyReturn || key == kKeyTab || (key >= ' ' && key < 127);
    return typesCharacter ? key : 0;
}

// A key typed on the remote or a keyboard reaches the immediate-mode GUI as a key event, with the
// character it types. Text fields take their characters from these events alone: nothing on this
// platform fills the input manager's frame text, which scripts therefore read as empty.
void QueueKeyEvent(int key, bool down)
{
    InputEvent event;
    CaptureEventMousePosition(0, event);
    event.type = down ? InputEvent::kKeyDown : InputEvent::kKeyUp;
    event.keyCode = static_cast<uint16_t>(key);
    event.character = down ? static_cast<uint16_t>(KeyCharacter(key)) : 0;
    SanitizeKeyEvent(event);
    GetGUIEventManager().QueueEvent(event);
}

// The key the GUI hears for a remote symbol: its own key, 0 for the keys that only steer the
// player (exit, home hub) and for the OK key while it clicks the pointer.
int GUIKeyForSymbol(int symbol)
{
    switch (symbol)
    {
    case kSymbolUp:
        return kKeyUpArrow;
    case kSymbolDown:
        return kKeyDownArrow;
    case kSymbolRight:
        return kKeyRightArrow;
    case kSymbolLeft:
        return kKeyLeftArrow;
    case kSymbolEnter:
    case kSymbolOk:
        return s_State.touchPadMode == ZRKInput::kTouchPadMouse ? 0 : kKeyReturn;
    case kSymbolBack:
        return kKeyEscape;
    case kSymbolExit:
    case kSymbolHomeHub:
        return 0;
    default:
        return IsKeyboardKey(symbol) ? symbol : 0;
    }
}
} // namespace

TVInputState& GetTVInputState()
{
    return s_State;
}

double TVInputNow()
{
    return s_Clock != nullptr ? s_Clock() : GetTimeSinceStartup();
}

void InputInit()
{
    s_State.gamepads = VELTO_NEW(ZRKGamepad, kMemInput)();
    if (ZRKInput::GetAirMouseConnected())
        ZRKSensors::Init();
}

void InputProcess()
{
    HostSDL::Event event;
    if (s_State.discardPasses > 0)
    {
        while (HostSDL::PollEvent(&event) != 0)
        {
        }
        --s_State.discardPasses;
    }
    s_State.motionDelta = Vector2f(0.0f, 0.0f);

    PassEvents kept;
    while (HostSDL::PollEvent(&event) != 0)
        DispatchEvent(event, kept);
    if (kept.hasTwoHand)
        UpdateTwoHandInput(kept.twoHand);
    if (kept.hasRawTouch)
        UpdateRawInput(kept.rawTouch);
    if (kept.hasMotion)
        UpdateMouseMotionInput(kept.motion);

    if (s_State.touchPadMode == ZRKInput::kTouchPadJoystick && !s_State.touching)
        ReturnTouchPadJoystick();

    const int firstJoystick = s_State.touchPadMode == ZRKInput::kTouchPadJoystick ? 2 : 1;
    if (s_State.gamepads != nullptr)
        s_State.gamepads->Update(firstJoystick);

    const double now = TVInputNow();
    if (s_State.gamePadMode == ZRKInput::kGamePadPointer)
        SteerPointerWithGamepad(firstJoystick, now);

    ProcessMouseInput();
    ZRKSensors::Update();
    s_State.lastPassTime = TVInputNow();
}

void InputShutdown()
{
    ZRKInput::SetTouchPadMode(ZRKInput::kTouchPadPointerKeys);
    ZRKInput::SetGestureMode(ZRKInput::kGesturesOff);
    ZRKInput::SetGamePadMode(ZRKInput::kGamePadJoystickOnly);
    ZRKSensors::Disable();
    VELTO_DELETE(s_State.gamepads, kMemInput);
}

void ProcessKey(const HostSDL::Event& event, bool down)
{
    InputManager& input = GetInputManager();
    const int symbol = HostEventRecords::Read<int32_t>(event, HostEventRecords::kKeySymbol);
    switch (symbol)
    {
    case kSymbolUp:
        input.SetKeyState(kKeyUpArrow, down);
        break;
    case kSymbolDown:
        input.SetKeyState(kKeyDownArrow, down);
        break;
    case kSymbolRight:
        input.SetKeyState(kKeyRightArrow, down);
        break;
    case kSymbolLeft:
        input.SetKeyState(kKeyLeftArrow, down);
        break;
    case kSymbolEnter:
    case kSymbolOk:
        input.SetKeyState(s_State.touchPadMode == ZRKInput::kTouchPadMouse ? kKeyMouse0 : kKeyReturn, down);
        break;
    case kSymbolBack:
        input.SetKeyState(kKeyEscape, event.Type() == HostSDL::kEventKeyDown);
        break;
    case kSymbolExit:
        if (down)
            input.QuitApplication();
        break;
    case kSymbolHomeHub:
        if (down)
        {
            SetHomeHubKeyPushed(true);
            input.QuitApplication();
        }
        break;
    default:
        if (IsKeyboardKey(symbol))
            input.SetKeyState(symbol, down);
        break;
    }
    const int guiKey = GUIKeyForSymbol(symbol);
    if (guiKey != 0)
        QueueKeyEvent(guiKey, down);
    // The remote reports one arrow at a time: letting go of any releases them all.
    if (symbol >= kSymbolUp && symbol <= kSymbolLeft && !down)
    {
        input.SetKeyState(kKeyUpArrow, false);
        input.SetKeyState(kKeyDownArrow, false);
        input.SetKeyState(kKeyRightArrow, false);
        input.SetKeyState(kKeyLeftArrow, false);
    }
}

void UpdateMouseMotionInput(const HostSDL::Event& event)
{
    using namespace HostEventRecords;
    const ScreenSize screen = GetScreenSize();
    const unsigned x = Read<uint16_t>(event, kMotionX);
    const unsigned y = Read<uint16_t>(event, kMotionY);
    s_State.cursor.x = static_cast<float>(std::min(x, static_cast<unsigned>(screen.width)));
    s_State.cursor.y
        = static_cast<float>(screen.height - static_cast<int>(std::min(y, static_cast<unsigned>(screen.height))));
    s_State.motionDelta = Vector2f(static_cast<float>(Read<int16_t>(event, kMotionMoveX)),
        -static_cast<float>(Read<int16_t>(event, kMotionMoveY)));
}

void UpdateTwoHandInput(const HostSDL::Event& event)
{
    using namespace HostEventRecords;
    InputManager& input = GetInputManager();
    if (event.bytes[kHand1Valid] != 0)
    {
        input.SetJoystickPosition(2, 2, TwoHandAxis(Read<int16_t>(event, kHand1X), kTwoHandFrameWidth));
        input.SetJoystickPosition(2, 3, TwoHandAxis(Read<int16_t>(event, kHand1Y), kTwoHandFrameHeight));
    }
    input.SetKeyState(kKeyJoystick2Button0, HandPressed(Read<int16_t>(event, kHand1State)));
    if (event.bytes[kHand2Valid] != 0)
    {
        input.SetJoystickPosition(2, 4, TwoHandAxis(Read<int16_t>(event, kHand2X), kTwoHandFrameWidth));
        input.SetJoystickPosition(2, 5, TwoHandAxis(Read<int16_t>(event, kHand2Y), kTwoHandFrameHeight));
    }
    input.SetKeyState(kKeyJoystick2Button1, HandPressed(Read<int16_t>(event, kHand2State)));
}

void UpdateRawInput(const HostSDL::Event& event)
{
    using namespace HostEventRecords;
    const float x = static_cast<float>(Read<int16_t>(event, kRawTouchX));
    const float y = static_cast<float>(Read<int16_t>(event, kRawTouchY));
    const int state = Read<int32_t>(event, kRawTouchState);
    if (s_State.touchPadMode == ZRKInput::kTouchPadJoystick)
    {
        InputManager& input = GetInputManager();
        input.SetJoystickPosition(1, 0, x * 2.0f / kTouchPadRange - 1.0f);
        input.SetJoystickPosition(1, 1, y * 2.0f / kTouchPadRange - 1.0f);
    }
    else if (!ZRKInput::GetAirMouseConnected())
    {
        const float u = x / kTouchPadRange;
        const float v = 1.0f - y / kTouchPadRange;
        if (state == kRawTouchMoved)
        {
            const ScreenSize screen = GetScreenSize();
            const float s
                = static_cast<float>(screen.width * (TVInputNow() - s_State.lastPassTime)) * kTouchPadPointerSpeed;
            s_State.motionDelta
                = Vector2f((u - s_State.previousTouchPoint.x) * s, (v - s_State.previousTouchPoint.y) * s);
            s_State.cursor.x += s_State.motionDelta.x;
            s_State.cursor.y += s_State.motionDelta.y;
            ClampCursor(screen);
        }
        s_State.previousTouchPoint = Vector2f(u, v);
    }
    s_State.touching = state != kRawTouchReleased;
}

void ProcessMouseInput()
{
    InputManager& input = GetInputManager();
    input.SetMousePosition(s_State.cursor.x, s_State.cursor.y);
    input.SetMouseDelta(s_State.motionDelta.x, s_State.motionDelta.y, 0.0f, 0.0f);
    float moved = 0.0f;
    for (int i = 0; i < 4; ++i)
        moved += input.GetMouseDelta(i) * input.GetMouseDelta(i);
    if (moved > kMovedMouseSqr)
    {
        InputEvent event;
        CaptureEventMousePosition(0, event);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (input.GetKey(kKeyMouse0))
            event.type = InputEvent::kMouseDrag;
        if (input.GetKey(kKeyMouse1))
        {
            event.type = InputEvent::kMouseDrag;
            event.button |= 1;
        }
        GetGUIEventManager().QueueEvent(event);
    }
    const bool left = input.GetKey(kKeyMouse0);
    if (left != s_State.previousLeftButton)
    {
        InputEvent event;
        CaptureEventMousePosition(0, event);
        event.button = 0;
        event.type = left ? InputEvent::kMouseDown : InputEvent::kMouseUp;
        GetGUIEventManager().QueueEvent(event);
        s_State.previousLeftButton = left;
    }
}

void TVInputTest::SetClock(Clock clock)
{
    s_Clock = clock;
}

void TVInputTest::ResetState()
{
    s_State = TVInputState();
}

float TVInputTest::GetCursorX()
{
    return s_State.cursor.x;
}

float TVInputTest::GetCursorY()
{
    return s_State.cursor.y;
}

void TVInputTest::SetCursor(float x, float y)
{
    s_State.cursor = Vector2f(x, y);
}

int TVInputTest::GetDiscardPasses()
{
    return s_State.discardPasses;
}
