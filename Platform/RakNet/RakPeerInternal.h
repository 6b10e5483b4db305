#pragma once

#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/RakPeerSecurity.h"

#include <cstdint>
#include <set>

// The peer's own envelope: the first byte of every datagram says what it carries. Only peers of
// this layer speak it.
namespace RakPeerWire
{
enum DatagramType : unsigned char
{
    kOpenRequest = 0x01,
    kChallenge = 0x02,
    kProof = 0x03,
    kAccept = 0x04,
    kRefuse = 0x05,
    kData = 0x10,
    kAck = 0x11,
    kDisconnect = 0x12,
    kPing = 0x13,
    kPong = 0x14,
    kUnconnectedPing = 0x20,
    kUnconnectedPong = 0x21,
    // A plugin's message outside any connection; only plugins take it.
    kOffline = 0x22,
    // A connection datagram (data, acknowledgement, goodbye, ping, pong) sealed with the keys of a
    // secured connection; on such a connection nothing else is taken from the other end.
    kSealed = 0x30
};

const uint32_t kMagic = 0x56524B4E;
const unsigned char kProtocolVersion = 1;
const size_t kNonceSize = 32;
const size_t kProofSize = 32;
// One message is one datagram; larger messages are refused rather than split.
const size_t kMaxDatagram = 60000;
const size_t kDataHeader = 11;
const unsigned kChannels = 32;
const RakNet::TimeMS kDefaultTimeout = 10000;
const RakNet::TimeMS kResendInterval = 150;
const RakNet::TimeMS kKeepAliveInterval = 1000;
const RakNet::TimeMS kChallengeLifetime = 10000;
// Bounds on what a peer's traffic can make this peer hold.
const size_t kMaxChallenges = 256;
const size_t kMaxUnacknowledged = 16384;
const size_t kMaxHeldBack = 4096;
const uint32_t kMaxSequenceAhead = 65536;
const size_t kMaxDatagramsPerPump = 4096;
const int kPingHistory = 8;

// Every peer's clock counts milliseconds from its own start, so two running clocks differ by less
// than this (about 35 years); a pong claiming more was damaged or made up.
const uint64_t kMaxClockOffset = uint64_t(1) << 40;
// Their clock minus ours into offset, computed without overflow; false (offset untouched) when the
// difference is beyond kMaxClockOffset either way.
bool ClockOffset(uint64_t theirs, uint64_t ours, int64_t& offset);

bool IsReliable(PacketReliability reliability);
// Whether a datagram of this type belongs to an established connection (and is sealed on a secured one).
bool IsConnectionDatagram(unsigned char type);
bool IsSequenced(PacketReliability reliability);
// HMAC-SHA-256 of the nonce, both GUIDs and, on a secured connection, both public keys (null
// otherwise), keyed by the password: someone without the password cannot put keys of their own in.
void ComputeProof(const std::string& password, const unsigned char* nonce, uint64_t clientGuid, uint64_t serverGuid,
    const unsigned char* connectingPublicKey, const unsigned char* acceptingPublicKey, unsigned char* proof);
bool ProofsEqual(const unsigned char* first, const unsigned char* second);
} // namespace RakPeerWire

struct RakPeerInterface::Outgoing
{
    std::vector<unsigned char> datagram;
    RakNet::TimeMS lastSent;
};

struct RakPeerInterface::RemoteSystem
{
    SystemAddress address;
    RakNetGUID guid;
    SystemAddress externalID;
    bool incoming;
    RakNet::TimeMS connectedAt;
    RakNet::TimeMS lastReceive;
    RakNet::TimeMS lastPingSent;
    RakNet::TimeMS timeout;
    // Reliable sends waiting for their acknowledgement, by sequence number.
    uint32_t nextSequence;
    std::map<uint32_t, Outgoing> unacknowledged;
    uint32_t nextOrderIndex[RakPeerWire::kChannels];
    uint32_t nextSequenceIndex[RakPeerWire::kChannels];
    // Receive side: every reliable number below receivedBelow has arrived, and those in receivedAbove.
    uint32_t receivedBelow;
    std::set<uint32_t> receivedAbove;
    uint32_t expectedOrderIndex[RakPeerWire::kChannels];
    std::map<uint32_t, std::vector<unsigned char>> heldBack[RakPeerWire::kChannels];
    uint32_t expectedSequenceIndex[RakPeerWire::kChannels];
    int pings[RakPeerWire::kPingHistory];
    int pingCount;
    int lastPing;
    // Their clock minus ours, from the pings.
    int64_t clockOffset;
    RakNetStatistics statistics;
    // The connection's keys when it is secured, else null.
    std::unique_ptr<RakPeerSecurity::SessionKeys> security;
};

struct RakPeerInterface::PendingConnect
{
    SystemAddress address;
    std::string password;
    unsigned attemptsLeft;
    RakNet::TimeMS interval;
    RakNet::TimeMS nextSend;
    bool proving;
    RakNetGUID serverGuid;
    unsigned char nonce[RakPeerWire::kNonceSize];
    // Set by a challenge of a secured peer: its public key and the pair made to answer it.
    bool secure;
    bool haveKeys;
    unsigned char serverPublicKey[RakPeerSecurity::kKeySize];
    RakPeerSecurity::KeyPair keys;
};

struct RakPeerInterface::Challenge
{
    RakNetGUID clientGuid;
    RakNet::TimeMS created;
    unsigned char nonce[RakPeerWire::kNonceSize];
    bool secure;
    RakPeerSecurity::KeyPair keys;
};

struct RakPeerInterface::Delayed
{
    SystemAddress address;
    RakNet::TimeMS due;
    std::vector<unsigned char> datagram;
};
