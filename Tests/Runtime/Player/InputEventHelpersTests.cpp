#include "Runtime/Player/InputEventHelpers.h"

#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/Touch.h"
#include "Tests/Runtime/Player/InputManagerFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// Touches a test lays out for the current frame; all of them count as active.
class ScriptedTouches : public TouchSource
{
public:
    std::vector<Touch> touches;
    int GetTouchCount() const override { return static_cast<int>(touches.size()); }
    int GetActiveTouchCount() const override { return static_cast<int>(touches.size()); }
    bool GetTouch(int index, Touch& touch) const override
    {
        if (index < 0 || index >= GetTouchCount())
            return false;
        touch = touches[index];
        return true;
    }
};

Touch TouchAt(float x, float y, int phase, int tapCount = 1)
{
    Touch touch {};
    touch.position = Vector2f(x, y);
    touch.phase = phase;
    touch.tapCount = tapCount;
    return touch;
}

class InputEventHelpersTest : public InputManagerFixture
{
protected:
    void SetUp() override
    {
        InputManagerFixture::SetUp();
        ResetSimulatedInputState();
        GetGUIEventManager().ClearEvents();
    }
    void TearDown() override
    {
        SetTouchSource(nullptr);
        ResetSimulatedInputState();
        GetGUIEventManager().ClearEvents();
        InputManagerFixture::TearDown();
    }
    std::vector<InputEvent> TakeEvents()
    {
        std::vector<InputEvent> events;
        InputEvent event;
        while (GetGUIEventManager().PopEvent(event))
            events.push_back(event);
        return events;
    }
};
} // namespace

TEST_F(InputEventHelpersTest, CapturedPositionIsFlippedToATopLeftOrigin)
{
    Input().SetMousePosition(100.0f, 20.0f);
    Input().SetMouseDelta(3.0f, -4.0f, 1.0f, 0.0f);
    InputEvent event;
    event.button = 5;
    CaptureEventMousePosition(1, event);
    EXPECT_EQ(100.0f, event.mousePosition.x);
    EXPECT_EQ(700.0f, event.mousePosition.y);
    EXPECT_EQ(3.0f, event.delta.x);
    EXPECT_EQ(-4.0f, event.delta.y); // the delta is not flipped
    EXPECT_EQ(1.0f, event.pressure);
    EXPECT_EQ(1, event.clickCount);
    EXPECT_EQ(0, event.button);
    EXPECT_EQ(1, event.displayIndex);
}

TEST_F(InputEventHelpersTest, ClickCountFollowsTheLargestTapOfTheActiveTouches)
{
    ScriptedTouches touches;
    touches.touches = { TouchAt(0, 0, Touch::kStationary, 2), TouchAt(0, 0, Touch::kBegan, 3) };
    SetTouchSource(&touches);
    InputEvent event;
    CaptureEventMousePosition(0, event);
    EXPECT_EQ(3, event.clickCount);
}

TEST_F(InputEventHelpersTest, AReleaseQueuesAnUpAndASecondUpFarOutside)
{
    GenerateAndSendInputDownUpEvent(0, 1, true);
    GenerateAndSendInputDownUpEvent(0, 1, false);
    const std::vector<InputEvent> events = TakeEvents();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseDown), events[0].type);
    EXPECT_EQ(1, events[0].button);
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseUp), events[1].type);
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kMouseUp), events[2].type);
    EXPECT_EQ(std::numeric_limits<float>::max(), events[2].mousePosition.x);
    EXPECT_EQ(std::numeric_limits<float>::max(), events[2].mousePosition.y);
    EXPECT_EQ(0, events[2].button);
}

TEST_F(InputEventHelpersTest, MovesBecomeDragsOnlyWhileAButtonStaysHeld)
{
    struct Case
    {
        const char* what;
        bool leftBefore, rightBefore, left, right;
        uint32_t type;
        int button;
    };
    const Case cases[] = {
        { "no button", false, false, false, false, InputEvent::kMouseMove, 0 },
        { "left just pressed", false, false, true, false, InputEvent::kMouseMove, 0 },
        { "left held", true, false, true, false, InputEvent::kMouseDrag, 0 },
        { "right held", false, true, false, true, InputEvent::kMouseDrag, 1 },
        { "both held: right wins", true, true, true, true, InputEvent::kMouseDrag, 1 },
    };
    for (const Case& c : cases)
    {
        ResetSimulatedInputState();
        Input().SetMouseDelta(0.0f, 0.0f, 0.0f, 0.0f);
        const bool before[3] = { c.leftBefore, c.rightBefore, false };
        SimulateInputEvents(0, before);
        TakeEvents();
        Input().SetMouseDelta(2.0f, 0.0f, 0.0f, 0.0f);
        const bool now[3] = { c.left, c.right, false };
        SimulateInputEvents(0, now);
        const std::vector<InputEvent> events = TakeEvents();
        ASSERT_FALSE(events.empty()) << c.what;
        EXPECT_EQ(c.type, events[0].type) << c.what;
        EXPECT_EQ(c.button, events[0].button) << c.what;
    }
}

TEST_F(InputEventHelpersTest, TouchesHoldMouseButtonsAndMoveThePointer)
{
    ScriptedTouches touches;
    touches.touches = { TouchAt(10, 20, Touch::kBegan), TouchAt(30, 40, Touch::kStationary) };
    SetTouchSource(&touches);
    SimulateMouseInput();
    EXPECT_TRUE(Input().GetKey(323));
    EXPECT_TRUE(Input().GetKey(324));
    EXPECT_FALSE(Input().GetKey(325));
    EXPECT_EQ(20.0f, Input().GetMousePositionX());
    EXPECT_EQ(30.0f, Input().GetMousePositionY());
    EXPECT_EQ(20.0f, Input().GetMouseDelta(0));

    touches.touches = { TouchAt(40, 50, Touch::kStationary) };
    EndFrame();
    SimulateMouseInput();
    EXPECT_TRUE(Input().GetKey(323));
    EXPECT_FALSE(Input().GetKey(324)); // two were down before, one now
    EXPECT_EQ(20.0f, Input().GetMouseDelta(0));
    EXPECT_EQ(20.0f, Input().GetMouseDelta(1));
}

TEST_F(InputEventHelpersTest, RestoringPutsBackPointerAndButtons)
{
    const bool buttons[3] = { false, true, true };
    Input().SetKeyState(323, true);
    EndFrame();
    RestoreMouseState(5.0f, 6.0f, buttons);
    EXPECT_EQ(5.0f, Input().GetMousePositionX());
    EXPECT_EQ(6.0f, Input().GetMousePositionY());
    EXPECT_FALSE(Input().GetKey(323));
    EXPECT_TRUE(Input().GetKey(324));
    EXPECT_TRUE(Input().GetKey(325));
}
