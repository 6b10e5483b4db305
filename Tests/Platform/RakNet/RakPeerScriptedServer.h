#pragma once

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/GetTime.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/RakPeerInternal.h"
#include "Platform/RakNet/RakPeerSecurity.h"
#include "Runtime/Core/Network/UdpSocket.h"

#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

// Datagrams of the peer's own envelope, written as another peer of the layer writes them, and a
// server that speaks them to a peer through the peer's test hook: what arrives needs no second
// peer, and the order and timing of everything it hands over is the caller's.
namespace RakPeerScript
{
typedef std::vector<unsigned char> Datagram;

inline Datagram BytesOf(const RakNet::BitStream& stream)
{
    return Datagram(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

inline Datagram ChallengeDatagram(uint64_t serverGuid, const unsigned char* nonce, const unsigned char* publicKey)
{
    RakNet::BitStream stream;
    stream.Write(static_cast<unsigned char>(RakPeerWire::kChallenge));
    stream.Write(serverGuid);
    stream.WriteAlignedBytes(nonce, RakPeerWire::kNonceSize);
    stream.Write(publicKey != nullptr);
    if (publicKey != nullptr)
        stream.WriteAlignedBytes(publicKey, RakPeerSecurity::kKeySize);
    return BytesOf(stream);
}

inline Datagram AcceptDatagram(uint64_t serverGuid, const SystemAddress& external)
{
    RakNet::BitStream stream;
    stream.Write(static_cast<unsigned char>(RakPeerWire::kAccept));
    stream.Write(serverGuid);
    external.Write(stream);
    return BytesOf(stream);
}

inline Datagram PongDatagram(uint64_t sent, uint64_t theirs)
{
    RakNet::BitStream stream;
    stream.Write(static_cast<unsigned char>(RakPeerWire::kPong));
    stream.Write(sent);
    stream.Write(theirs);
    return BytesOf(stream);
}

// A data datagram: the sequence number is written for the reliable kinds, the index for the
// ordered and sequenced ones.
inline Datagram DataDatagram(
    PacketReliability reliability, unsigned char channel, uint32_t sequence, uint32_t index, const Datagram& payload)
{
    RakNet::BitStream stream;
    stream.Write(static_cast<unsigned char>(RakPeerWire::kData));
    stream.Write(static_cast<unsigned char>(reliability));
    stream.Write(channel);
    if (RakPeerWire::IsReliable(reliability))
        stream.Write(sequence);
    if (reliability == RELIABLE_ORDERED || RakPeerWire::IsSequenced(reliability))
        stream.Write(index);
    stream.Write(reinterpret_cast<const char*>(payload.data()), payload.size());
    return BytesOf(stream);
}

// A message that starts with the sender's clock, big-endian, then one byte.
inline Datagram TimestampedMessage(uint64_t time, unsigned char id)
{
    Datagram message(1, static_cast<unsigned char>(ID_TIMESTAMP));
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(static_cast<unsigned char>(time >> shift));
    message.push_back(id);
    return message;
}

inline uint64_t TimestampOf(const Datagram& message)
{
    uint64_t time = 0;
    for (size_t byte = 1; byte <= 8 && byte < message.size(); ++byte)
        time = time << 8 | message[byte];
    return time;
}

// The layer's clock held at a value the caller moves, for as long as this lives.
class HeldClock
{
public:
    explicit HeldClock(RakNet::Time start)
    {
        s_Now = start;
        RakNet::SetTimeSource(&Now);
    }
    ~HeldClock() { RakNet::SetTimeSource(nullptr); }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;

    void Advance(RakNet::Time milliseconds) { s_Now += milliseconds; }
    RakNet::Time Get() const { return s_Now; }

private:
    static RakNet::Time Now() { return s_Now; }
    static inline RakNet::Time s_Now = 0;
};

// A server on a UDP socket of its own on 127.0.0.1, which a running peer connects to: the peer's
// requests and proof reach the socket, the server's answers reach the peer through its test hook.
// On a secured connection the server keeps the session keys, so it can seal what it sends.
class ScriptedServer
{
public:
    static const uint64_t kGuid = 0x5345525645520001ull;

    ScriptedServer()
    {
        int family = 0;
        const int descriptor = CreateUdpSocket("127.0.0.1", 0, &family);
        if (descriptor == -1)
            return;
        m_Socket.reset(new UdpSocket(descriptor, family));
        m_Address.SetBinaryAddress("127.0.0.1");
        m_Address.port = GetSocketPort(descriptor);
        std::memset(m_Nonce, 0x4E, sizeof(m_Nonce));
    }

    bool IsOpen() const { return m_Socket != nullptr; }
    const SystemAddress& Address() const { return m_Address; }
    bool IsSecured() const { return m_Keys != nullptr; }

    // Connects the peer (running, with room for a connection) to this server, secured or plain.
    // False when any step of the handshake fails.
    bool Connect(RakPeerInterface& peer, bool secure)
    {
        if (!IsOpen() || !peer.Connect("127.0.0.1", m_Address.port, nullptr, 0))
            return false;
        Datagram received;
        if (!Receive(received) || received.empty() || received[0] != RakPeerWire::kOpenRequest)
            return false;
        RakPeerSecurity::KeyPair keys;
        if (secure && !RakPeerSecurity::GenerateKeyPair(keys))
            return false;
        const Datagram challenge = ChallengeDatagram(kGuid, m_Nonce, secure ? keys.publicKey : nullptr);
        peer.HandleDatagramForTests(challenge.data(), challenge.size(), m_Address);
        // The proof: its type, the peer's GUID, then (secured) the peer's public key.
        if (!Receive(received) || received.size() < 9 + (secure ? RakPeerSecurity::kKeySize : 0)
            || received[0] != RakPeerWire::kProof)
            return false;
        if (secure)
        {
            m_Keys.reset(new RakPeerSecurity::SessionKeys());
            if (!RakPeerSecurity::DeriveSessionKeys(
                    keys, received.data() + 9, m_Nonce, RakPeerWire::kNonceSize, true, *m_Keys))
                return false;
        }
        const Datagram accept = AcceptDatagram(kGuid, m_Address);
        peer.HandleDatagramForTests(accept.data(), accept.size(), m_Address);
        return peer.IsConnected(m_Address) && peer.IsConnectionSecure(m_Address) == secure;
    }

    // What this server sends on the connection: sealed on a secured one, else as it is.
    Datagram Seal(const Datagram& plain)
    {
        if (m_Keys == nullptr || plain.empty())
            return plain;
        std::vector<unsigned char> sealed;
        if (!RakPeerSecurity::Seal(*m_Keys, RakPeerWire::kSealed, plain.data(), plain.size(), sealed))
            return Datagram();
        return sealed;
    }

    // Drops what the peer has sent so far.
    void Drain()
    {
        Datagram ignored;
        while (TryReceive(ignored))
        {
        }
    }

private:
    bool TryReceive(Datagram& datagram)
    {
        unsigned char buffer[65536];
        sockaddr_storage from;
        uint32_t length = sizeof(from);
        const long received = m_Socket->Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &length);
        if (received <= 0)
            return false;
        datagram.assign(buffer, buffer + received);
        return true;
    }

    // The next datagram, waiting up to a second for it (loopback delivers at once in practice).
    bool Receive(Datagram& datagram)
    {
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            if (TryReceive(datagram))
                return true;
            RakSleep(1);
        }
        return false;
    }

    std::unique_ptr<UdpSocket> m_Socket;
    SystemAddress m_Address = UNASSIGNED_SYSTEM_ADDRESS;
    unsigned char m_Nonce[RakPeerWire::kNonceSize];
    std::unique_ptr<RakPeerSecurity::SessionKeys> m_Keys;
};
} // namespace RakPeerScript
