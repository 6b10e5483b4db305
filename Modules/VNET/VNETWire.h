#pragma once

#include <cstdint>

// Fixed numbers of the transport's datagrams. Every multi-byte field is big-endian except the long
// acknowledgement mask, the configuration checksum and the relay network ids.
namespace VNET
{
// Bytes reserved per packet for transport headers: also the smallest PacketSize.
const uint16_t kMaxHeaderSize = 28;
// The largest system packet a host builds (a relayed connect request).
const uint16_t kMaxSystemPacketSize = 31;
const uint16_t kUserPacketHeaderSize = 6;
const uint16_t kRelayPrefixSize = 4;
const uint16_t kSystemHeaderSize = 11;
const uint16_t kConnectRequestSize = 19;
const uint16_t kRelayedConnectRequestSize = 31;
const uint16_t kDisconnectSize = 16;
const uint16_t kPingSize = 27;
// A staged ping carries its arrival time behind the transmitted bytes.
const uint16_t kPingBufferSize = 31;
const uint16_t kBroadcastHeaderSize = 49;
const uint8_t kSystemChannel = 255;
// Message length field: bit 15 marks a combined message.
const uint16_t kCombinedFlag = 0x8000;
const uint16_t kMaxFragments = 128;
const uint8_t kOrderedWindow = 66;
// Largest message a script may hand the transport.
const uint32_t kMaxMessageSize = 65527;

extern const uint8_t kLibVersion[4];
extern const uint8_t kRelayVersion[4];

enum SystemPacketType
{
    kConnectRequest = 1,
    kRelayedConnectRequest = 2,
    kDisconnect = 3,
    kPing = 4,
    kRelayConnect = 5,
    kRelayDisconnect = 6,
    kRelayKeepAlive = 7,
    kLocalBroadcast = 9
};

// Reasons a disconnect carries.
enum DisconnectReason
{
    kReasonNormal = 0,
    kReasonNoResources = 4,
    kReasonVersionMismatch = 9,
    kReasonConfigurationMismatch = 10
};

// Connection states, shared by both sides of a slot.
enum ConnectionState
{
    kStateClaimed = 0,
    kStateFree = 1,
    kStateDisconnectRequested = 2,
    kStateClosed = 3,
    kStateConnecting = 4,
    kStateConnectedNotified = 8,
    kStateConnected = 12,
    kStateAccepted = 20
};

inline bool StateAcceptsUserPackets(uint32_t state)
{
    return (state & 0x18) != 0;
}
inline bool StateIgnoresSystemPackets(uint32_t state)
{
    return (state & 0x3) != 0;
}
inline bool StateKeepsPingTimer(uint32_t state)
{
    return (state & 0xC) != 0;
}

// Relay states of a host and of a connection.
enum RelayState
{
    kRelayNone = 1,
    kRelayUnregisterRequested = 2,
    kRelayUnregistered = 3,
    kRelayRegistering = 4,
    kRelayRegisteredNotified = 8,
    kRelayRegistered = 12
};
} // namespace VNET
