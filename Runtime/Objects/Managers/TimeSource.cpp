#include "Runtime/Objects/Managers/TimeSource.h"

namespace
{
class StoppedClock : public TimeSource
{
public:
    double GetFixedTime() const override { return 0.0; }
    double GetFrameTime() const override { return 0.0; }
    double GetActiveTime() const override { return 0.0; }
    int GetFrameCount() const override { return 0; }
};

StoppedClock s_StoppedClock;
TimeSource* s_TimeSource = nullptr;
} // namespace

void SetTimeSource(TimeSource* source)
{
    s_TimeSource = source;
}

const TimeSource& GetTimeSource()
{
    return s_TimeSource != nullptr ? *s_TimeSource : s_StoppedClock;
}
