#pragma once

// The transport host the packet fuzz target feeds, shared with the seed generator: a polled
// library on a fixed clock with fixed random numbers, one host on 127.0.0.1 with every kind of
// channel, whose slot 1 is connected, slot 2 accepted and waiting for its peer, slot 3 free.
// Datagrams go straight into the host's classification, as the socket would hand them.

#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETUtility.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstring>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VNET_FUZZ_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VNET_FUZZ_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VNET_FUZZ_POISON(address, size) ((void)(address), (void)(size))
#define VNET_FUZZ_UNPOISON(address, size) ((void)(address), (void)(size))
#endif
#include <memory>
#include <netinet/in.h>
#include <vector>

namespace VNETFuzz
{
typedef std::vector<uint8_t> Bytes;

const uint16_t kPeerSession = 0x1235;
const uint16_t kPeerId = 7;
const uint16_t kWaitingSession = 0x2345;
const uint16_t kWaitingId = 8;

inline uint64_t& FakeNow()
{
    static uint64_t now = 500000;
    return now;
}

inline uint64_t ReadFakeNow()
{
    return FakeNow();
}

inline void Put16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

class FuzzHost
{
public:
    FuzzHost()
    {
        FakeNow() = 500000;
        VNET::SetMillisecondClock(&ReadFakeNow);
        VNET::SeedRand(4242);
        VNETGlobalProfile profile;
        profile.ReactorModel = 2;
        m_Library.reset(new VNET::NetLibraryManager(profile));
        for (uint8_t qos = 0; qos <= 8; ++qos)
            m_Config.AddChannel(qos);
        VNETHostTopology topology(m_Config, 3);
        m_HostId = m_Library->AddHost(topology, "127.0.0.1", 0, 0, 0);
        uint8_t error = 0;
        m_User = m_Library->CheckHost(m_HostId, &error);
        // The peer's replies go to the discard port of this machine.
        VNET::InitInetAddress(&m_PeerAddress, "127.0.0.1", 9);
        Connect();
    }

    ~FuzzHost()
    {
        ReleaseLast();
        m_Library.reset();
        VNET::SetMillisecondClock(nullptr);
    }

    VNET::VirtualUserHost* User() { return m_User; }
    VNET::NetLibraryManager& Library() { return *m_Library; }
    uint16_t HostSession(uint16_t slot) { return m_User->GetNetConnection(slot).sessionId; }

    // The bytes behind the datagram are poisoned until ReleaseLast, so reading past its end is a
    // sanitizer report although the pooled buffer is larger.
    void Feed(const uint8_t* bytes, size_t length, bool fromPeer)
    {
        ReleaseLast();
        VNET::BufferBus& bus = m_Library->GetBuses().m_Received;
        VNET::VnetMemoryBuffer* buffer = bus.ProducerForceAcquire();
        const size_t size
            = length < m_User->GetTopology().m_MaxPacketSize ? length : m_User->GetTopology().m_MaxPacketSize;
        if (size != 0)
            memcpy(buffer->data, bytes, size);
        VNET_FUZZ_POISON(buffer->data + size, buffer->capacity - size);
        m_Last = buffer;
        buffer->length = static_cast<uint16_t>(size);
        sockaddr_in address = m_PeerAddress;
        if (!fromPeer)
            address.sin_port = htons(10);
        memcpy(&buffer->address, &address, sizeof(address));
        buffer->addressLength = sizeof(address);
        m_User->GetNetworkHost()->HandleDatagram(buffer);
        m_User->GetNetworkHost()->HandleStaged();
        bus.ProducerRelease(buffer);
    }
    void Feed(const Bytes& bytes) { Feed(bytes.data(), bytes.size(), true); }

    void ReleaseLast()
    {
        if (m_Last != nullptr)
            VNET_FUZZ_UNPOISON(m_Last->data, m_Last->capacity);
        m_Last = nullptr;
    }

    // A user packet header for slot 1 with a short acknowledgement block.
    Bytes UserHeader(uint16_t packetId) const
    {
        Bytes bytes;
        Put16(bytes, 1);
        Put16(bytes, packetId);
        Put16(bytes, kPeerSession);
        Put16(bytes, 0);
        Put16(bytes, 0);
        Put16(bytes, 0);
        return bytes;
    }

    // Sends what the host queued and runs its timers.
    void RunSend(uint32_t ms)
    {
        FakeNow() += ms;
        m_User->GetNetworkHost()->UpdateSend();
    }

    // Reads every event with buffers of a few sizes; false when a read overran what it reported.
    bool Drain()
    {
        static const uint32_t kCapacities[3] = { 4, 600, 70000 };
        std::vector<uint8_t> buffer(70000);
        for (int round = 0; round < 4096; ++round)
        {
            uint16_t connection = 0;
            uint8_t channel = 0;
            int size = 0;
            uint8_t error = 0;
            const uint32_t capacity = kCapacities[round % 3];
            const int type = m_User->PopData(&connection, &channel, buffer.data(), capacity, &size, &error);
            if (type == 3 && round > 3)
                return true;
            if (type == 0 && error == 0 && static_cast<uint32_t>(size) > capacity)
                return false;
        }
        return true;
    }

    static Bytes ConnectRequest(uint16_t session, uint16_t id, uint32_t checksum)
    {
        Bytes bytes = { 0, 0, 1 };
        Put16(bytes, 100);
        Put16(bytes, session);
        Put16(bytes, id);
        Put16(bytes, 0);
        bytes.insert(bytes.end(), { 0, 1, 0, 1 });
        Put16(bytes, static_cast<uint16_t>(checksum >> 16));
        Put16(bytes, static_cast<uint16_t>(checksum));
        return bytes;
    }

private:
    void Connect()
    {
        if (m_User == nullptr)
            return;
        const uint32_t checksum = VNET::ConnectionConfig(m_Config).m_CRC;
        Feed(ConnectRequest(kPeerSession, kPeerId, checksum));
        Bytes ping = { 0, 0, 4 };
        Put16(ping, 101);
        Put16(ping, kPeerSession);
        Put16(ping, kPeerId);
        Put16(ping, 1);
        ping.insert(ping.end(), { 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
        const uint16_t session = HostSession(1);
        ping.push_back(static_cast<uint8_t>(session));
        ping.push_back(static_cast<uint8_t>(session >> 8));
        Feed(ping);
        Drain();
        Feed(ConnectRequest(kWaitingSession, kWaitingId, checksum));
    }

    std::unique_ptr<VNET::NetLibraryManager> m_Library;
    VNETConnectionConfig m_Config;
    int m_HostId = -1;
    VNET::VirtualUserHost* m_User = nullptr;
    sockaddr_in m_PeerAddress;
    VNET::VnetMemoryBuffer* m_Last = nullptr;
};
} // namespace VNETFuzz
