#pragma once

#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace VNETTest
{
// The transport's clock while a test runs: milliseconds it moves by hand.
struct FakeClock
{
    static uint64_t& Now()
    {
        static uint64_t now = 0;
        return now;
    }
    static uint64_t Read() { return Now(); }
};

struct Received
{
    int type = 3;
    int hostId = -1;
    uint16_t connectionId = 0;
    uint8_t channelId = 0;
    uint8_t error = 0;
    Bytes data;
};

// A polled library (no reactor thread) on a fake clock with fixed random numbers, and helpers to
// run its rounds and read what its hosts received. Hosts bind 127.0.0.1 only.
class VNETLoopbackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FakeClock::Now() = 1000000;
        VNET::SetMillisecondClock(&FakeClock::Read);
        VNET::SeedRand(12345);
    }
    void TearDown() override
    {
        m_Library.reset();
        VNET::SetMillisecondClock(nullptr);
    }

    VNET::NetLibraryManager& Library(uint8_t model = 2)
    {
        if (m_Library == nullptr)
        {
            VNETGlobalProfile profile;
            profile.ReactorModel = model;
            // Every round sends too, so timers fire at the millisecond they are due.
            profile.ThreadAwakeTimeout = 0;
            m_Library.reset(new VNET::NetLibraryManager(profile));
        }
        return *m_Library;
    }

    int AddHost(const VNETConnectionConfig& config, uint16_t connections = 4)
    {
        VNETHostTopology topology(config, connections);
        return Library().AddHost(topology, "127.0.0.1", 0, 0, 0);
    }

    uint16_t Port(int hostId) { return Library().GetHostPort(hostId); }

    // One millisecond, then one round.
    void Step(uint32_t ms = 1)
    {
        FakeClock::Now() += ms;
        Library().Update();
    }
    void Run(uint32_t ms)
    {
        for (uint32_t i = 0; i < ms; ++i)
            Step();
    }

    Received Receive(int hostId, uint32_t capacity = 4096)
    {
        Received received;
        received.data.resize(capacity);
        int size = 0;
        received.type = Library().PopDataFromHost(hostId, &received.connectionId, &received.channelId,
            received.data.data(), capacity, &size, &received.error);
        received.hostId = hostId;
        received.data.resize(received.error == 7 ? 0 : static_cast<size_t>(size));
        if (received.error == 7)
            received.data.assign(static_cast<size_t>(size), 0);
        return received;
    }

    // Steps until the host has an event other than "nothing", at most maxMs milliseconds.
    Received RunUntilEvent(int hostId, uint32_t maxMs = 3000, uint32_t capacity = 4096)
    {
        for (uint32_t i = 0; i < maxMs; ++i)
        {
            Received received = Receive(hostId, capacity);
            if (received.type != 3)
                return received;
            Step();
        }
        return Receive(hostId, capacity);
    }

    // Server and client hosts with one configuration, connected: each took its connect event.
    void ConnectPair(const VNETConnectionConfig& config)
    {
        m_Server = AddHost(config);
        m_Client = AddHost(config);
        ASSERT_GE(m_Server, 0);
        ASSERT_GE(m_Client, 0);
        uint8_t error = 0;
        m_ClientConnection = Library().Connect(m_Client, "127.0.0.1", Port(m_Server), 0, &error);
        ASSERT_NE(0, m_ClientConnection);
        const Received client = RunUntilEvent(m_Client);
        ASSERT_EQ(1, client.type);
        const Received server = RunUntilEvent(m_Server);
        ASSERT_EQ(1, server.type);
        m_ServerConnection = server.connectionId;
    }

    // A raw peer's side of one connection with a host.
    struct PeerLink
    {
        uint16_t hostConnection = 0;
        uint16_t hostSession = 0;
        uint16_t peerSession = 0x1235;
        uint16_t peerId = 7;
        uint16_t nextPacketId = 100;
        Bytes request;
    };

    static const Bytes* FindSystem(const std::vector<Bytes>& datagrams, uint8_t type)
    {
        for (const Bytes& datagram : datagrams)
            if (datagram.size() >= 3 && datagram[0] == 0 && datagram[1] == 0 && datagram[2] == type)
                return &datagram;
        return nullptr;
    }

    // The raw peer asks the host to connect, answers its accept ping, and the host reports it.
    PeerLink ConnectRawPeer(RawPeer& peer, int hostId, uint32_t checksum)
    {
        PeerLink link;
        peer.SendTo(ConnectRequest(link.nextPacketId++, link.peerSession, link.peerId, checksum), Port(hostId));
        const Bytes* ping = nullptr;
        std::vector<Bytes> datagrams;
        for (int i = 0; i < 50 && ping == nullptr; ++i)
        {
            Step();
            datagrams = peer.ReceiveAll();
            ping = FindSystem(datagrams, 4);
        }
        if (ping == nullptr)
            return link;
        link.hostConnection = LoadBigEndian<uint16_t>(ping->data() + 7);
        link.hostSession = LoadBigEndian<uint16_t>(ping->data() + 5);
        peer.SendTo(PingPacket(link.nextPacketId++, link.peerSession, link.peerId, link.hostConnection,
                        static_cast<uint32_t>(FakeClock::Now()), 0, link.hostSession),
            Port(hostId));
        const Received connected = RunUntilEvent(hostId, 50);
        if (connected.type != 1)
            link.hostConnection = 0;
        return link;
    }

    // The host connects to the raw peer, which accepts; the host reports the connection.
    PeerLink AcceptHostConnection(RawPeer& peer, int hostId)
    {
        PeerLink link;
        link.peerSession = 0x4321;
        link.peerId = 9;
        uint8_t error = 0;
        Library().Connect(hostId, "127.0.0.1", peer.GetPort(), 0, &error);
        const Bytes* request = nullptr;
        std::vector<Bytes> datagrams;
        for (int i = 0; i < 50 && request == nullptr; ++i)
        {
            Step();
            datagrams = peer.ReceiveAll();
            request = FindSystem(datagrams, 1);
        }
        if (request == nullptr)
            return link;
        link.request = *request;
        link.hostConnection = LoadBigEndian<uint16_t>(request->data() + 7);
        link.hostSession = LoadBigEndian<uint16_t>(request->data() + 5);
        peer.SendTo(PingPacket(link.nextPacketId++, link.peerSession, link.peerId, link.hostConnection,
                        static_cast<uint32_t>(FakeClock::Now()), 0, link.hostSession),
            Port(hostId));
        const Received connected = RunUntilEvent(hostId, 50);
        if (connected.type != 1)
            link.hostConnection = 0;
        return link;
    }

    // Sends a user packet from the raw peer and runs a round.
    void SendUser(RawPeer& peer, int hostId, PeerLink& link, const Bytes& messages, bool shortAcks = true)
    {
        Bytes packet = UserPacket(link.hostConnection, link.nextPacketId++, link.peerSession, shortAcks);
        packet.insert(packet.end(), messages.begin(), messages.end());
        peer.SendTo(packet, Port(hostId));
        Step();
    }

    std::unique_ptr<VNET::NetLibraryManager> m_Library;
    int m_Server = -1;
    int m_Client = -1;
    uint16_t m_ClientConnection = 0;
    uint16_t m_ServerConnection = 0;
};

inline VNETConnectionConfig ConfigWith(std::initializer_list<uint8_t> channels)
{
    VNETConnectionConfig config;
    for (uint8_t qos : channels)
        config.AddChannel(qos);
    return config;
}
} // namespace VNETTest
