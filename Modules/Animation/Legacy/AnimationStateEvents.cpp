// Which clip events a legacy state fires as its time moves, and the cursor that remembers its place.
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationEventDelivery.h"
#include "Modules/Animation/Legacy/AnimationState.h"

#include <cmath>

namespace
{
int SpeedSign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

bool IsOddCycle(double cycle)
{
    return std::fmod(std::fabs(cycle), 2.0) == 1.0;
}
} // namespace

void AnimationState::FireEventsOfStep(
    double unwrappedTime, float wrapped, float provisional, Animation& component, double timeBeforeStep)
{
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const float length = stop - start;
    const double T = unwrappedTime;
    const float W = wrapped;
    const bool dir = m_SyncedSpeed >= 0.0f;
    const int eventCount = static_cast<int>(m_Clip->GetEvents().size());

    switch (m_WrapMode)
    {
    case kWrapLoop:
        if (provisional >= stop)
        {
            if (FireEvents(0.0f, stop, dir, component, start, T - (W - start) - length, false))
            {
                m_EventIndex = 0;
                SetEventCursor(kEventIndexValid);
                FireEvents(0.0f, W, dir, component, start, T - (W - start), false);
            }
        }
        else if (provisional < start)
        {
            if (FireEvents(0.0f, start, dir, component, start, T + (stop - W), false))
            {
                m_EventIndex = eventCount - 1;
                SetEventCursor(kEventIndexValid);
                FireEvents(0.0f, W, dir, component, start, T + (stop - W) - length, false);
            }
        }
        else
            FireEvents(0.0f, W, dir, component, start, T - (W - start), false);
        break;
    case kWrapOnce:
    case kWrapClampForever:
        // The limit is the unclamped time, so an event at the very end fires when the time gets there.
        FireEvents(0.0f, static_cast<float>(T), dir, component, start, start, false);
        break;
    case kWrapPingPong:
    {
        const double c0 = std::floor((timeBeforeStep - start) / length);
        const double c1 = std::floor((T - start) / length);
        const bool moving = IsOddCycle(c1) ? !dir : dir;
        if (c0 == c1)
            FireEvents(0.0f, W, moving, component, start, T - (W - start), false);
        else if (moving)
        {
            // Turned at the start.
            const double G = dir ? T - (W - start) : T + (W - start);
            if (FireEvents(0.0f, start, false, component, start, G, dir))
            {
                m_EventIndex = m_Clip->GetEvents()[0].time == start ? 1 : 0;
                SetEventCursor(kEventIndexValid);
                FireEvents(0.0f, W, true, component, stop, G, !dir);
            }
        }
        else
        {
            // Turned at the end.
            const double G = dir ? T - (stop - W) : T + (stop - W);
            if (FireEvents(0.0f, stop, true, component, stop, G, !dir))
            {
                m_EventIndex = m_Clip->GetEvents()[eventCount - 1].time == stop ? eventCount - 2 : eventCount - 1;
                SetEventCursor(kEventIndexValid);
                FireEvents(0.0f, W, false, component, start, G, dir);
            }
        }
        break;
    }
    default:
        FireEvents(0.0f, provisional, dir, component, start, start, false);
        break;
    }
}

bool AnimationState::FireEvents(
    float, float limit, bool forward, Animation& component, float offsetTime, double offsetGlobalTime, bool reverse)
{
    if (m_Clip == nullptr)
        return true;
    // Callbacks may change the clip's events; every access re-reads the list.
    const AnimationClip::ClipVector<AnimationEvent>& events = m_Clip->GetEvents();
    if (GetEventCursor() == kEventSearch)
    {
        int found = -1;
        const int count = static_cast<int>(events.size());
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[i].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (events[i].time <= m_WrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventIndex = found;
            SetEventCursor(kEventIndexValid);
        }
        else
            SetEventCursor(kEventNotFound);
    }

    const float rememberedSpeed = m_SyncedSpeed;
    const float rememberedWrapped = m_WrappedTime;
    float firedTime = 0.0f;
    for (;;)
    {
        if (m_Clip == nullptr || m_EventIndex < 0 || m_EventIndex >= static_cast<int>(m_Clip->GetEvents().size()))
            return true;
        AnimationEvent& event = const_cast<AnimationEvent&>(m_Clip->GetEvents()[m_EventIndex]);
        if ((forward && event.time > limit) || (!forward && event.time < limit))
            return true;
        firedTime = event.time;
        FireEvent(event, component, this, nullptr, nullptr);
        if (GetEventCursor() == kEventSearch)
            break;
        m_EventIndex += forward ? 1 : -1;
    }

    const int newSign = SpeedSign(m_SyncedSpeed);
    if (newSign != SpeedSign(rememberedSpeed) && m_WrappedTime == rememberedWrapped)
    {
        m_WrappedTime = firedTime;
        m_Time = reverse ? offsetGlobalTime - (firedTime - offsetTime) : offsetGlobalTime + (firedTime - offsetTime);
        if (newSign == 0)
            SetEventCursor(kEventHeld);
        else
        {
            m_EventIndex += forward ? -1 : 1;
            SetEventCursor(kEventIndexValid);
        }
    }
    return false;
}
