#include "Modules/VNET/VNETDelivery.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>

namespace VNET
{
bool ReplayProtector::IsPacketReplayed(uint16_t id, uint32_t* losses)
{
    *losses = 0;
    if (!active)
        return false;
    const uint16_t d = static_cast<uint16_t>(id - newest);
    if (d == 0)
    {
        // The newest packet again: a repeated datagram, not a new one.
        return true;
    }
    if (d < 0x8000)
    {
        // Newer. A jump beyond the window moves the window to it, so later repeats are still
        // caught, and every id in between counts as lost.
        *losses = d - 1u;
        window = d >= 32 ? 1u : ((window << d) | 1u);
        newest = id;
        return false;
    }
    const uint16_t k = static_cast<uint16_t>(newest - id);
    if (k > 31)
        return false;
    // A late packet inside the window is marked, so a repeat of it is caught too.
    const uint32_t bit = 1u << k;
    if ((window & bit) != 0)
        return true;
    window |= bit;
    return false;
}

void BandwidthRegulator::Set(uint32_t now, uint32_t bytesPerSecond, float factor)
{
    rate = bytesPerSecond;
    capacity = tokens = static_cast<uint32_t>(bytesPerSecond * std::max(1.0f, factor));
    lastRefill = now;
}

bool BandwidthRegulator::CanSend(uint32_t now, uint32_t length)
{
    if (capacity == 0)
        return true;
    const uint64_t refill = static_cast<uint64_t>(now - lastRefill) * rate / 1000;
    tokens = static_cast<uint32_t>(std::min<uint64_t>(capacity, tokens + refill));
    lastRefill = now;
    if (length > tokens)
        return false;
    tokens -= length;
    return true;
}

void BandwidthRegulator::AddPacketOverhead(uint32_t bytes)
{
    tokens = bytes > tokens ? 0 : tokens - bytes;
}

bool ReceiveWindow::Accept(uint16_t messageId, bool* touched)
{
    *touched = false;
    const uint16_t d = static_cast<uint16_t>(ackId - messageId);
    if (d <= 32766)
    {
        if (d >= size)
        {
            DebugStringToFile(
                "Warning: receive reliable message older then window size\n", 0, __FILE__, __LINE__, kLogModeWarning);
            return false;
        }
        *touched = true;
        const uint64_t bit = 1ull << d;
        if ((mask & bit) != 0)
            return false;
        mask |= bit;
        return true;
    }
    const uint16_t b = static_cast<uint16_t>(messageId - ackId);
    if (b > size)
    {
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, 0,
            "Warning: receive reliable message younger than window size last was {%d} incoming is {%d}\n",
            static_cast<int>(ackId), static_cast<int>(messageId));
        return false;
    }
    *touched = true;
    // The bits shifted out must all have been received.
    const uint64_t windowMask = size == 64 ? ~0ull : ((1ull << size) - 1);
    const uint64_t leaving = b >= 64 ? ~0ull : (~0ull << (size - b));
    if (((mask | ~windowMask) & leaving & windowMask) != (leaving & windowMask))
    {
        DebugStringToFile("Warning: not all old messages was acknowledged\n", 0, __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    mask = b >= 64 ? 1ull : ((mask << b) | 1ull);
    if (size == 32)
        mask &= 0xFFFFFFFFull;
    ackId = messageId;
    return true;
}
} // namespace VNET
