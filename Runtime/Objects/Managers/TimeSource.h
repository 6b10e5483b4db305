#pragma once

// What the object layer reads of the player's clocks. The time manager of the player loop
// implements it and installs itself; without one every clock reads 0 and the frame count 0.
class TimeSource
{
public:
    virtual ~TimeSource() { }
    // Seconds on the fixed-step clock.
    virtual double GetFixedTime() const = 0;
    // Seconds on the per-frame clock.
    virtual double GetFrameTime() const = 0;
    // The fixed-step clock while fixed steps run, else the frame clock.
    virtual double GetActiveTime() const = 0;
    virtual int GetFrameCount() const = 0;
};

void SetTimeSource(TimeSource* source);
// Never null: a source of zeros stands in while none is installed.
const TimeSource& GetTimeSource();
