#pragma once

#include "Runtime/Core/Math/Vector2.h"

class ZRKGamepad;

// What the TV input layer keeps between passes. One record, zero at load.
struct TVInputState
{
    double lastPassTime;
    Vector2f cursor; // pixels, origin bottom-left, inside the screen
    Vector2f motionDelta; // pointer movement of this pass
    int touchPadMode;
    bool previousLeftButton; // "mouse 0" when the last GUI button event was queued
    int discardPasses;
    int gestureMode;
    int gamePadMode;
    Vector2f previousTouchPoint; // normalised 0..1
    bool touching;
    ZRKGamepad* gamepads;
};

TVInputState& GetTVInputState();
// Seconds since start-up, through the clock tests may replace.
double TVInputNow();
