#pragma once

#include "Modules/VNET/VNETBuses.h"
#include "Modules/VNET/VNETConfig.h"
#include "Modules/VNET/VNETDelivery.h"
#include "Modules/VNET/VNETFragmentAssembly.h"
#include "Modules/VNET/VNETWire.h"

#include <atomic>
#include <cstdint>
#include <sys/socket.h>

namespace VNET
{
struct RelayNetworkUser
{
    uint64_t networkId = ~0ull;
    uint64_t sourceId = ~0ull;
    uint16_t nodeId = 0;
    uint32_t relayState = kRelayNone;
    uint8_t attemptsLeft = 0;
    uint16_t firstRelayId = 0;
    uint16_t secondRelayId = 0;

    void Reset(uint8_t attempts)
    {
        *this = RelayNetworkUser();
        attemptsLeft = attempts;
    }
};

struct ConnectionStats
{
    uint32_t smoothedRtt = 0;
    uint32_t minimumRtt = 0xFFFFFFFFu;
    uint32_t peerPingTime = 0;
    uint32_t peerPingArrival = 0;
    uint32_t remoteTimeOffset = 0;
    uint32_t resetTime = 0;
    uint8_t ownOverflowDropRate = 0;
    uint8_t ownLossRate = 0;
    uint8_t peerOverflowDropRate = 0;
    uint8_t peerLossRate = 0;
    uint32_t bytesReceived = 0;
    uint32_t bytesDropped = 0;
    uint8_t packetsSentSincePing = 0;
    uint32_t packetsSentLastInterval = 0;
    uint32_t packetsExpected = 0;
    uint32_t packetsLost = 0;
    uint32_t packetsLostTotal = 0;
    uint8_t packetsReceivedSincePing = 0;
    uint32_t packetsReceivedLastInterval = 0;
    uint32_t nextSendTime = 0;
    uint32_t updateTimeout = 0;
    uint8_t reducedPingsLeft = 32;
    bool rttMeasured = false;

    void Reset(uint32_t now, uint32_t minUpdateTimeout)
    {
        *this = ConnectionStats();
        resetTime = now;
        nextSendTime = now;
        updateTimeout = minUpdateTimeout;
    }
};

// Reliable messages in flight, newest at the head; entry i behind the head sits at
// (head + capacity - i) mod capacity.
struct AckWindowArray
{
    uint8_t count = 0;
    uint8_t head = 0;
    uint8_t capacity = 32;
    UserMessageEvent* entries[64] = {};
    bool acknowledged[64] = {};

    bool IsFull() const { return count >= capacity; }
    uint8_t IndexBehindHead(uint32_t i) const { return static_cast<uint8_t>((head + capacity - i) % capacity); }
};

struct UsrChannel
{
    uint8_t channelId = 0;
    std::atomic<UserMessageEvent*> receivedState { nullptr };
    std::atomic<UserMessageEvent*> sendState { nullptr };
    QosDescriptor qos;
    FragmentedMessageContext* fragments = nullptr;
};

struct NetChannel
{
    uint8_t channelId = 0;
    std::atomic<UserMessageEvent*>* receivedState = nullptr;
    std::atomic<UserMessageEvent*>* sendState = nullptr;
    // Reliable sequenced channels only: 66 slots from head, the next expected sequence at head.
    UserMessageEvent** orderedRing = nullptr;
    uint8_t orderedHead = 0;
    uint8_t orderedExpected = 1;
    uint8_t sendSequence = 0;
    uint8_t lastReceivedSequence = 0;
    QosDescriptor qos;
};

typedef MessageQueue<UserMessageEvent> SendQueue;

// The application's half of a slot.
struct UsrConnection
{
    uint16_t connectionId = 0;
    std::atomic<uint32_t> state { 1 };
    std::atomic<uint8_t> error { 0 };
    const ConnectionConfig* config = nullptr;
    UsrChannel* channels = nullptr;
    SendQueue* sendQueue = nullptr;
};

// The network half of a slot, used by the reactor only.
struct NetConnection
{
    TimerLink timer;
    uint16_t connectionId = 0;
    std::atomic<uint32_t>* state = nullptr;
    std::atomic<uint8_t>* error = nullptr;
    NetChannel* channels = nullptr;
    uint16_t remoteConnectionId = 0;
    uint16_t remoteSessionId = 0;
    sockaddr_storage peerAddress;
    uint32_t peerAddressLength = 0;
    uint32_t lastReceiveTime = 0;
    ConnectionStats stats;
    ReplayProtector replay;
    uint32_t connectAttemptsLeft = 0;
    uint16_t packetId = 0;
    uint16_t sessionId = 0;
    // Last reliable message id sent.
    uint16_t messageId = 0;
    ReceiveWindow receiveWindow;
    uint32_t lastAckSendTime = 0;
    uint8_t ackCounter = 0;
    VnetMemoryBuffer* currentPacket = nullptr;
    uint16_t headerSize = 6;
    uint16_t headerOffset = 0;
    UserMessageEvent* pendingEvent = nullptr;
    RelayNetworkUser relay;
    const ConnectionConfig* config = nullptr;
    uint8_t lastChannelIndex = 0;
    SendQueue* sendQueue = nullptr;
    AckWindowArray sendWindow;
    BandwidthRegulator regulator;

    uint32_t GetState() const { return state->load(); }
    void SetState(uint32_t value) { state->store(value); }
    uint8_t AckType() const { return static_cast<uint8_t>(config->m_Config.AckType); }
    // Reliable messages in flight, and received ids kept in the acknowledgement mask.
    uint8_t AckWindowSize() const { return AckType() == 2 ? 64 : 32; }
    uint16_t BaseHeaderSize() const
    {
        const uint8_t type = AckType();
        return type == 0 ? 6 : (type == 1 ? 12 : 16);
    }
};
} // namespace VNET
