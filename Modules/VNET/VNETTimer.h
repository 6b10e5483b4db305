#pragma once

#include "Modules/VNET/VNETBuses.h"

#include <cstdint>
#include <vector>

namespace VNET
{
struct NetConnection;

// A wheel of tick-sized slots, each with three intrusive lists. Slot i of the wheel's run is due
// at its start time + i ticks; a timer of k ticks armed while slot s runs is due exactly k ticks
// after s.
class Timer
{
public:
    enum ListKind
    {
        kRetransmissions = 0,
        kPings = 1,
        kConnecting = 2
    };

    Timer(uint32_t maxTimeout, uint16_t tick, uint32_t now);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool AddPingTimer(NetConnection* connection, uint32_t ms);
    bool AddConnectingTimer(NetConnection* connection, uint32_t ms);
    bool AddRTOTimer(UserMessageEvent* event, uint32_t ms);

    // Moves the lists of the next due slot into the three given sentinels; false when no slot is
    // due at now.
    bool TakeDueSlot(uint32_t now, TimerLink* lists);
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_Slots.size()); }
    uint16_t GetTick() const { return m_Tick; }

private:
    struct Slot
    {
        TimerLink lists[3];
    };
    // The target slot, false (and the farthest slot) when the timeout is beyond the wheel.
    bool Target(uint32_t ms, uint32_t* slot) const;
    bool Add(TimerLink* link, ListKind kind, uint32_t ms, const char* tooBig, const char* already, int id);

    std::vector<Slot> m_Slots;
    uint32_t m_Current;
    uint32_t m_NextTick;
    uint16_t m_Tick;
};

// Moves every element of one list behind another sentinel.
void MoveTimerList(TimerLink* from, TimerLink* to);
} // namespace VNET
