#pragma once

// A hand-driven peer on 127.0.0.1 and builders of the transport's datagrams, byte by byte, for the
// tests and the fuzz target: they show what a peer sends without trusting the host's own writer.

#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETUtility.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <vector>

namespace VNETTest
{
typedef std::vector<uint8_t> Bytes;

inline void PutBig16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

inline void PutBig32(Bytes& bytes, uint32_t value)
{
    PutBig16(bytes, static_cast<uint16_t>(value >> 16));
    PutBig16(bytes, static_cast<uint16_t>(value));
}

inline Bytes SystemHeader(uint8_t type, uint16_t packetId, uint16_t session, uint16_t ownId, uint16_t remoteId)
{
    Bytes bytes = { 0, 0, type };
    PutBig16(bytes, packetId);
    PutBig16(bytes, session);
    PutBig16(bytes, ownId);
    PutBig16(bytes, remoteId);
    return bytes;
}

// checksum: the configuration's stored value (written big-endian, so the CRC's low byte first).
inline Bytes ConnectRequest(uint16_t packetId, uint16_t session, uint16_t ownId, uint32_t checksum)
{
    Bytes bytes = SystemHeader(1, packetId, session, ownId, 0);
    const uint8_t version[4] = { 0x00, 0x01, 0x00, 0x01 };
    bytes.insert(bytes.end(), version, version + 4);
    PutBig32(bytes, checksum);
    return bytes;
}

inline Bytes PingPacket(uint16_t packetId, uint16_t session, uint16_t ownId, uint16_t remoteId, uint32_t now,
    uint32_t echoed, uint16_t echoedSession)
{
    Bytes bytes = SystemHeader(4, packetId, session, ownId, remoteId);
    PutBig32(bytes, now);
    PutBig32(bytes, echoed);
    PutBig32(bytes, 0);
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.push_back(static_cast<uint8_t>(echoedSession));
    bytes.push_back(static_cast<uint8_t>(echoedSession >> 8));
    return bytes;
}

// A user packet with a short acknowledgement block that acknowledges nothing new.
inline Bytes UserPacket(uint16_t remoteId, uint16_t packetId, uint16_t session, bool shortAcks = true)
{
    Bytes bytes;
    PutBig16(bytes, remoteId);
    PutBig16(bytes, packetId);
    PutBig16(bytes, session);
    if (shortAcks)
    {
        PutBig16(bytes, 0);
        PutBig32(bytes, 0);
    }
    return bytes;
}

// Appends a message: channel, length (header included), then the given header fields and payload.
inline void AddMessage(Bytes& packet, uint8_t channel, const Bytes& fields, const Bytes& payload, bool combined = false)
{
    const uint16_t length = static_cast<uint16_t>(3 + fields.size() + payload.size());
    packet.push_back(channel);
    PutBig16(packet, static_cast<uint16_t>(length | (combined ? 0x8000 : 0)));
    packet.insert(packet.end(), fields.begin(), fields.end());
    packet.insert(packet.end(), payload.begin(), payload.end());
}

inline Bytes Big16(uint16_t value)
{
    Bytes bytes;
    PutBig16(bytes, value);
    return bytes;
}

// A plain socket on 127.0.0.1 speaking to one port there.
class RawPeer
{
public:
    RawPeer()
        : m_Socket(CreateUdpSocket("127.0.0.1", 0, nullptr), AF_INET)
    {
    }

    uint16_t GetPort() const { return GetSocketPort(m_Socket.GetDescriptor()); }
    bool SendTo(const Bytes& bytes, uint16_t port)
    {
        sockaddr_in address;
        VNET::InitInetAddress(&address, "127.0.0.1", port);
        return m_Socket.Send(bytes.data(), bytes.size(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
    // Every datagram waiting, oldest first.
    std::vector<Bytes> ReceiveAll()
    {
        std::vector<Bytes> datagrams;
        for (;;)
        {
            uint8_t buffer[4096];
            sockaddr_storage address;
            uint32_t length = sizeof(address);
            const long read = m_Socket.Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&address), &length);
            if (read <= 0)
                return datagrams;
            datagrams.emplace_back(buffer, buffer + read);
        }
    }

private:
    UdpSocket m_Socket;
};
} // namespace VNETTest
