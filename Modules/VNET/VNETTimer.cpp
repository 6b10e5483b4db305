#include "Modules/VNET/VNETTimer.h"
#include "Modules/VNET/VNETConnection.h"
#include "Modules/VNET/VNETUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace VNET
{
Timer::Timer(uint32_t maxTimeout, uint16_t tick, uint32_t now)
    : m_Slots(maxTimeout / (tick == 0 ? 1 : tick) + 1)
    , m_Current(0)
    , m_NextTick(now)
    , m_Tick(tick == 0 ? 1 : tick)
{
    for (Slot& slot : m_Slots)
        for (TimerLink& list : slot.lists)
            list.MakeSentinel();
}

bool Timer::Target(uint32_t ms, uint32_t* slot) const
{
    uint32_t k = ms / m_Tick;
    if (k < 1)
        k = 1;
    const uint32_t count = GetSlotCount();
    if (k < count)
    {
        *slot = (m_Current + k - 1) % count;
        return true;
    }
    *slot = (m_Current + count - 1) % count;
    return false;
}

bool Timer::Add(TimerLink* link, ListKind kind, uint32_t ms, const char* tooBig, const char* already, int id)
{
    if (link->IsInList())
    {
        if (id >= 0)
            DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, 0, already, id);
        else
            DebugStringToFile(already, 0, __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    uint32_t slot;
    const bool fits = Target(ms, &slot);
    if (!fits)
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, 0, tooBig, static_cast<int>(ms));
    link->InsertBefore(&m_Slots[slot].lists[kind]);
    return fits;
}

bool Timer::AddPingTimer(NetConnection* connection, uint32_t ms)
{
    connection->stats.resetTime = GetCurrentTimeStamp() + ms;
    return Add(&connection->timer, kPings, ms, "Requested timeout for ping is to big: {%d}",
        "AddPing: Connection {%d} has already in the list", connection->connectionId);
}

bool Timer::AddConnectingTimer(NetConnection* connection, uint32_t ms)
{
    connection->stats.resetTime = GetCurrentTimeStamp() + ms;
    return Add(&connection->timer, kConnecting, ms, "Requested timeout for connecting request is to big: {%d}",
        "AddConnection: Connection {%d} has already in the list", connection->connectionId);
}

bool Timer::AddRTOTimer(UserMessageEvent* event, uint32_t ms)
{
    return Add(&event->timer, kRetransmissions, ms, "Requested timeout for RTO timer is too big: {%d}",
        "Event has already in the list", -1);
}

bool Timer::TakeDueSlot(uint32_t now, TimerLink* lists)
{
    if (VnetGtrThen32(m_NextTick, now))
        return false;
    Slot& slot = m_Slots[m_Current];
    m_Current = (m_Current + 1) % GetSlotCount();
    m_NextTick += m_Tick;
    for (int kind = 0; kind < 3; ++kind)
        MoveTimerList(&slot.lists[kind], &lists[kind]);
    return true;
}

void MoveTimerList(TimerLink* from, TimerLink* to)
{
    while (from->next != from)
    {
        TimerLink* link = from->next;
        link->Unlink();
        link->InsertBefore(to);
    }
}
} // namespace VNET
