#include "Runtime/Player/InputEventHelpers.h"

#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ScreenSize.h"
#include "Runtime/Player/Touch.h"

#include <algorithm>
#include <limits>

namespace
{
const int kMouse0 = 323;
const int kMouse1 = 324;
const float kMovedThresholdSqr = 1e-6f;

// What the simulated input remembers between calls.
struct SimulatedInputState
{
    bool left = false;
    bool right = false;
    int activeTouches = 0;
    Vector2f touchPosition { 0.0f, 0.0f };
};
SimulatedInputState s_State;

int LargestActiveTapCount()
{
    int largest = 0;
    const TouchSource* touches = GetTouchSource();
    if (touches == nullptr || touches->GetActiveTouchCount() == 0)
        return largest;
    Touch touch;
    for (int i = 0; i < touches->GetTouchCount(); ++i)
        if (touches->GetTouch(i, touch) && touch.phase != Touch::kEnded && touch.phase != Touch::kCanceled)
            largest = std::max(largest, touch.tapCount);
    return largest;
}

float MouseDeltaLengthSqr(const InputManager& input)
{
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
        sum += input.GetMouseDelta(i) * input.GetMouseDelta(i);
    return sum;
}
} // namespace

void CaptureEventMousePosition(int display, InputEvent& event)
{
    event.Init(display);
    const InputManager& input = GetInputManager();
    event.mousePosition.x = input.GetMousePositionX();
    event.mousePosition.y = static_cast<float>(GetScreenSize().height) - input.GetMousePositionY();
    event.delta.x = input.GetMouseDelta(0);
    event.delta.y = input.GetMouseDelta(1);
    event.pressure = 1.0f;
    event.clickCount = std::max(1, LargestActiveTapCount());
}

void GenerateAndSendInputDownUpEvent(int display, int button, bool down)
{
    InputEvent event;
    CaptureEventMousePosition(display, event);
    event.button = button;
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    GetGUIEventManager().QueueEvent(event);
    if (down)
        return;
    InputEvent farAway(display);
    farAway.type = InputEvent::kMouseUp;
    farAway.mousePosition.x = std::numeric_limits<float>::max();
    farAway.mousePosition.y = std::numeric_limits<float>::max();
    GetGUIEventManager().QueueEvent(farAway);
}

void SimulateInputEvents(int display, const bool (&buttons)[3])
{
    const bool left = buttons[0];
    const bool right = buttons[1];
    if (MouseDeltaLengthSqr(GetInputManager()) > kMovedThresholdSqr)
    {
        InputEvent event;
        CaptureEventMousePosition(display, event);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (left && s_State.left)
            event.type = InputEvent::kMouseDrag;
        if (right && s_State.right)
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        GetGUIEventManager().QueueEvent(event);
    }
    if (left != s_State.left)
    {
        GenerateAndSendInputDownUpEvent(display, 0, left);
        s_State.left = left;
    }
    if (right != s_State.right)
    {
        GenerateAndSendInputDownUpEvent(display, 1, right);
        s_State.right = right;
    }
}

void SendGUIEvents(int display)
{
    const InputManager& input = GetInputManager();
    const bool buttons[3] = { input.GetKey(kMouse0), input.GetKey(kMouse1), false };
    SimulateInputEvents(display, buttons);
}

void SimulateMouseInput()
{
    InputManager& input = GetInputManager();
    const TouchSource* touches = GetTouchSource();
    const int active = touches != nullptr ? touches->GetActiveTouchCount() : 0;
    if (input.GetSimulateMouseWithTouches())
    {
        for (int i = 0; i < 3; ++i)
        {
            if (active >= i + 1)
                input.SetKeyState(kMouse0 + i, true);
            else if (s_State.activeTouches >= i + 1)
                input.SetKeyState(kMouse0 + i, false);
        }
    }
    s_State.activeTouches = active;

    const int count = touches != nullptr ? touches->GetTouchCount() : 0;
    if (count == 0)
        return;
    Vector2f sum { 0.0f, 0.0f };
    Touch touch;
    for (int i = 0; i < count; ++i)
    {
        if (!touches->GetTouch(i, touch) || touch.phase == Touch::kMoved)
            continue;
        sum.x += touch.position.x;
        sum.y += touch.position.y;
    }
    const Vector2f mean { sum.x / count, sum.y / count };
    input.SetMousePosition(mean.x, mean.y);
    input.SetMouseDelta(mean.x - s_State.touchPosition.x, mean.y - s_State.touchPosition.y, 0.0f, 0.0f);
    s_State.touchPosition = mean;
}

void RestoreMouseState(float x, float y, const bool (&buttons)[3])
{
    InputManager& input = GetInputManager();
    input.SetMousePosition(x, y);
    for (int i = 0; i < 3; ++i)
        input.SetKeyState(kMouse0 + i, buttons[i]);
}

void ResetSimulatedInputState()
{
    s_State = SimulatedInputState();
}
