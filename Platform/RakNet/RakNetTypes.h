#pragma once

#include <cstddef>
#include <cstdint>

namespace RakNet
{
class BitStream;
}

// An IPv4 address and port. The address is kept in network byte order, as the socket layer gives
// it; the port in host order.
struct SystemAddress
{
    uint32_t binaryAddress;
    uint16_t port;

    // "a.b.c.d:port" (or without the port), "UNASSIGNED_SYSTEM_ADDRESS" when unset. The text lives
    // in a buffer of the calling thread until its next call.
    const char* ToString(bool writePort = true) const;
    void ToString(bool writePort, char* text, size_t size) const;
    // A numeric address or a host name resolved to its first IPv4 address; false (and the address
    // left as it was) when it cannot be resolved.
    bool SetBinaryAddress(const char* text);
    bool IsAssigned() const;

    // The wire form: the address's bytes as stored, each bit inverted, then the port big-endian.
    void Write(RakNet::BitStream& stream) const;
    bool Read(RakNet::BitStream& stream);

    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress < other.binaryAddress || (binaryAddress == other.binaryAddress && port < other.port);
    }
};

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

// A peer's identity for its whole run, whatever address it is reached at.
struct RakNetGUID
{
    uint64_t g;

    // Decimal text, "UNASSIGNED_RAKNET_GUID" when unset; the buffer is the calling thread's.
    const char* ToString() const;
    // Reads the decimal text; false for anything else.
    bool FromString(const char* text);

    bool operator==(const RakNetGUID& other) const { return g == other.g; }
    bool operator!=(const RakNetGUID& other) const { return g != other.g; }
    bool operator<(const RakNetGUID& other) const { return g < other.g; }
};

extern const RakNetGUID UNASSIGNED_RAKNET_GUID;

// A message the peer hands out: the bytes (the first is its identifier), who sent it, and the
// sender's GUID. The peer owns it until it is given back with DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    unsigned int length;
    unsigned int bitSize;
    unsigned char* data;
};
