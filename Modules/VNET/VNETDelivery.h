#pragma once

#include <cstdint>

// The small state machines of delivery, each on its own so tests can drive them with numbers.
namespace VNET
{
// Catches repeated packet ids: bit k of the window = id newest - k was received.
struct ReplayProtector
{
    uint32_t window = 0;
    uint16_t newest = 0;
    bool active = false;

    void Reset()
    {
        window = 0;
        newest = 0;
        active = false;
    }
    // The newest id becomes id; a user packet that confirms a connection starts it one below its
    // own id, so that packet passes as the next one.
    void InitPacketId(uint16_t id)
    {
        newest = id;
        window = 0xFFFFFFFFu;
        active = true;
    }
    // True for a replay; otherwise losses is the number of ids skipped.
    bool IsPacketReplayed(uint16_t id, uint32_t* losses);
};

// Tokens in bytes; capacity 0 sends without limit.
struct BandwidthRegulator
{
    uint32_t rate = 0;
    uint32_t capacity = 0;
    uint32_t tokens = 0;
    uint32_t lastRefill = 0;

    void Reset() { rate = capacity = tokens = lastRefill = 0; }
    void Set(uint32_t now, uint32_t bytesPerSecond, float factor);
    bool CanSend(uint32_t now, uint32_t length);
    void AddPacketOverhead(uint32_t bytes);
};

// Receive window of reliable message ids (bit k = ack id - k received).
struct ReceiveWindow
{
    uint16_t ackId = 0;
    uint64_t mask = ~0ull;
    // 32 for short acknowledgements, 64 for long ones.
    uint32_t size = 32;

    void Reset()
    {
        ackId = 0;
        mask = ~0ull;
    }
    // Whether the message is new; touched is set when the ack counter must restart.
    bool Accept(uint16_t messageId, bool* touched);
    // The mask as the short block sends it.
    uint32_t ShortMask() const { return static_cast<uint32_t>(mask); }
};
} // namespace VNET
