#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

// One finger on a touch screen as scripts see it.
struct Touch
{
    enum Phase
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCanceled = 4
    };

    int fingerId;
    Vector2f position; // pixels
    Vector2f rawPosition; // where the touch began
    Vector2f deltaPosition; // movement at the last event of this frame
    float deltaTime; // seconds between the last two events
    int tapCount;
    int phase;
    int type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
    int64_t timestamp; // microseconds of the last event
};

// Where the touches of the current frame come from. A platform with a touch screen installs its
// source; without one there are no touches.
class TouchSource
{
public:
    virtual int GetTouchCount() const = 0;
    virtual int GetActiveTouchCount() const = 0;
    virtual bool GetTouch(int index, Touch& touch) const = 0;

protected:
    ~TouchSource() { }
};

// Null when the platform has no touches.
TouchSource* GetTouchSource();
void SetTouchSource(TouchSource* source);
