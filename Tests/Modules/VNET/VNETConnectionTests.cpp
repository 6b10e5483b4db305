#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace VNETTest;

class VNETConnectionTest : public VNETLoopbackTest
{
};
} // namespace

TEST_F(VNETConnectionTest, SendsFailUntilTheConnectEventIsTaken)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3 });
    m_Server = AddHost(config);
    m_Client = AddHost(config);
    uint8_t error = 0;
    const uint16_t connection = Library().Connect(m_Client, "127.0.0.1", Port(m_Server), 0, &error);
    ASSERT_EQ(1, connection);
    const uint8_t payload[4] = { 1, 2, 3, 4 };
    EXPECT_FALSE(Library().Send(m_Client, connection, 0, payload, 4, &error));
    EXPECT_EQ(2, error);
    // Both ends connect; until an end takes its event it cannot send either.
    const Received client = RunUntilEvent(m_Client);
    ASSERT_EQ(1, client.type);
    EXPECT_EQ(connection, client.connectionId);
    Run(20);
    uint8_t error2 = 0;
    EXPECT_FALSE(Library().Send(m_Server, 1, 0, payload, 4, &error2));
    EXPECT_EQ(2, error2);
    error = 0;
    EXPECT_TRUE(Library().Send(m_Client, connection, 0, payload, 4, &error));
    const Received server = RunUntilEvent(m_Server);
    ASSERT_EQ(1, server.type);
    EXPECT_EQ(1, server.connectionId);
    const Received data = RunUntilEvent(m_Server);
    ASSERT_EQ(0, data.type);
    EXPECT_EQ((Bytes { 1, 2, 3, 4 }), data.data);
    EXPECT_EQ(server.connectionId, data.connectionId);
    EXPECT_TRUE(Library().Send(m_Server, 1, 0, payload, 4, &error2));
}

TEST_F(VNETConnectionTest, TheConnectRequestCarriesTheChecksumLowByteFirst)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    RawPeer peer;
    const PeerLink link = AcceptHostConnection(peer, host);
    ASSERT_EQ(19u, link.request.size());
    EXPECT_EQ((Bytes { 0x00, 0x01, 0x00, 0x01 }), Bytes(link.request.begin() + 11, link.request.begin() + 15));
    EXPECT_EQ((Bytes { 0xF6, 0x1C, 0x5D, 0x90 }), Bytes(link.request.begin() + 15, link.request.begin() + 19));
    EXPECT_EQ(0, link.request[9]);
    EXPECT_EQ(0, link.request[10]);
    EXPECT_NE(0, link.hostConnection);
}

TEST_F(VNETConnectionTest, PingsGoEveryReducedIntervalAfterConnectingThenEveryPingTimeout)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    RawPeer peer;
    PeerLink link = AcceptHostConnection(peer, host);
    ASSERT_NE(0, link.hostConnection);
    std::vector<uint32_t> stamps;
    for (int ms = 0; ms < 6000; ++ms)
    {
        Step();
        for (const Bytes& datagram : peer.ReceiveAll())
        {
            if (datagram.size() != 27 || datagram[2] != 4)
                continue;
            const uint32_t stamp = LoadBigEndian<uint32_t>(datagram.data() + 11);
            stamps.push_back(stamp);
            // The peer answers every ping, so the connection stays alive.
            peer.SendTo(PingPacket(link.nextPacketId++, link.peerSession, link.peerId, link.hostConnection, stamp + 1,
                            stamp, link.hostSession),
                Port(host));
        }
    }
    ASSERT_GT(stamps.size(), 36u);
    // The ping answering the accept, then 32 reduced intervals and one more before the long ones.
    // The first timer is armed between ticks of the wheel, so it is due within one tick of 100 ms.
    EXPECT_GE(stamps[1] - stamps[0], 90u);
    EXPECT_LE(stamps[1] - stamps[0], 110u);
    for (size_t i = 2; i <= 33; ++i)
        EXPECT_EQ(100u, stamps[i] - stamps[i - 1]) << i;
    for (size_t i = 34; i < stamps.size(); ++i)
        EXPECT_EQ(500u, stamps[i] - stamps[i - 1]) << i;
    uint8_t error = 0;
    EXPECT_EQ(0, Library().GetNetworkLostPacketNum(host, link.hostConnection, &error));
}

TEST_F(VNETConnectionTest, ASilentPeerIsClosedAtTheFirstPingTimeAfterTheDisconnectTimeout)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    RawPeer peer;
    const PeerLink link = AcceptHostConnection(peer, host);
    ASSERT_NE(0, link.hostConnection);
    const uint64_t accepted = FakeClock::Now();
    uint64_t lastPing = 0;
    Received closed;
    for (int ms = 0; ms < 3000 && closed.type == 3; ++ms)
    {
        Step();
        for (const Bytes& datagram : peer.ReceiveAll())
            if (datagram.size() == 27)
                lastPing = FakeClock::Now();
        closed = Receive(host);
    }
    ASSERT_EQ(2, closed.type);
    EXPECT_EQ(6, closed.error);
    EXPECT_EQ(link.hostConnection, closed.connectionId);
    const uint64_t silence = FakeClock::Now() - accepted;
    EXPECT_GT(silence, 2000u);
    EXPECT_LE(silence, 2000u + 100 + 20);
    EXPECT_LT(lastPing, FakeClock::Now());
    EXPECT_TRUE(console.Contains("has been disconnected by timeout; address {127.0.0.1:"));
}

TEST_F(VNETConnectionTest, APeerDifferingOnlyInPacketSizeIsRefusedWithReasonTen)
{
    ConsoleCapture console;
    VNETConnectionConfig other = ConfigWith({ 3 });
    other.PacketSize = 1400;
    m_Server = AddHost(ConfigWith({ 3 }));
    m_Client = AddHost(other);
    uint8_t error = 0;
    const uint16_t connection = Library().Connect(m_Client, "127.0.0.1", Port(m_Server), 0, &error);
    const Received refused = RunUntilEvent(m_Client);
    ASSERT_EQ(2, refused.type);
    EXPECT_EQ(connection, refused.connectionId);
    EXPECT_EQ(10, refused.error);
    EXPECT_TRUE(console.Contains("Log: Channel configuration mismatch\n"));
    EXPECT_EQ(3, Receive(m_Server).type);
    // Both slots are free again.
    EXPECT_EQ(1u, Library().CheckHost(m_Server, &error)->GetUsrConnection(1).state.load());
    EXPECT_EQ(1u, Library().CheckHost(m_Client, &error)->GetUsrConnection(connection).state.load());
}

TEST_F(VNETConnectionTest, WithoutAServerNineRequestsLeaveBeforeTheConnectionGivesUp)
{
    ConsoleCapture console;
    VNETConnectionConfig config = ConfigWith({ 3 });
    config.MaxConnectionAttempt = 10;
    const int host = AddHost(config);
    RawPeer silent;
    uint8_t error = 0;
    ASSERT_NE(0, Library().Connect(host, "127.0.0.1", silent.GetPort(), 0, &error));
    int requests = 0;
    Received failed;
    for (int ms = 0; ms < 25000 && failed.type == 3; ++ms)
    {
        Step();
        for (const Bytes& datagram : silent.ReceiveAll())
            requests += datagram.size() == 19 && datagram[2] == 1 ? 1 : 0;
        failed = Receive(host);
    }
    ASSERT_EQ(2, failed.type);
    EXPECT_EQ(6, failed.error);
    EXPECT_EQ(9, requests);
    EXPECT_TRUE(console.Contains(
        "Log: cannot connect after 10 attempt address {127.0.0.1:" + std::to_string(silent.GetPort()) + "}\n"));
}

TEST_F(VNETConnectionTest, ARetriedRequestOfAnAcceptedPeerKeepsItsSlot)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3 });
    const int host = AddHost(config);
    RawPeer peer;
    const uint32_t checksum = VNET::ConnectionConfig(config).m_CRC;
    // Three tries of the same request before the peer answers the accept ping.
    for (uint16_t attempt = 0; attempt < 3; ++attempt)
    {
        peer.SendTo(ConnectRequest(static_cast<uint16_t>(100 + attempt), 0x1235, 7, checksum), Port(host));
        Step();
    }
    int accepts = 0;
    uint16_t slot = 0;
    for (const Bytes& datagram : peer.ReceiveAll())
        if (datagram.size() == 27 && LoadBigEndian<uint16_t>(datagram.data() + 9) == 7)
        {
            ++accepts;
            if (slot == 0)
                slot = LoadBigEndian<uint16_t>(datagram.data() + 7);
            EXPECT_EQ(slot, LoadBigEndian<uint16_t>(datagram.data() + 7));
        }
    // The accept and an answer to each retry (the accept's ping timer may add one).
    EXPECT_GE(accepts, 3);
    uint8_t error = 0;
    VNET::VirtualUserHost* user = Library().CheckHost(host, &error);
    int accepted = 0;
    for (uint16_t id = 1; id < user->GetSlotCount(); ++id)
        accepted += user->GetUsrConnection(id).state.load() == 20 ? 1 : 0;
    EXPECT_EQ(1, accepted);
}

TEST_F(VNETConnectionTest, ADisconnectReachesThePeerWithNoError)
{
    ConsoleCapture console;
    ConnectPair(ConfigWith({ 3 }));
    uint8_t error = 0;
    EXPECT_TRUE(Library().Disconnect(m_Client, m_ClientConnection, &error));
    EXPECT_FALSE(Library().Disconnect(m_Client, m_ClientConnection, &error));
    EXPECT_EQ(2, error);
    const Received local = RunUntilEvent(m_Client);
    EXPECT_EQ(2, local.type);
    EXPECT_EQ(0, local.error);
    const Received remote = RunUntilEvent(m_Server);
    EXPECT_EQ(2, remote.type);
    EXPECT_EQ(0, remote.error);
    EXPECT_EQ(m_ServerConnection, remote.connectionId);
}

TEST_F(VNETConnectionTest, SpecialSlotsAreTakenOnlyByName)
{
    ConsoleCapture console;
    VNETHostTopology topology(ConfigWith({ 3 }), 2);
    topology.AddSpecialConnectionConfig(ConfigWith({ 0 }));
    topology.AddSpecialConnectionConfig(ConfigWith({ 0 }));
    const int host = Library().AddHost(topology, "127.0.0.1", 0, 0, 0);
    RawPeer peer;
    uint8_t error = 0;
    EXPECT_EQ(3, Library().Connect(host, "127.0.0.1", peer.GetPort(), 0, &error));
    EXPECT_EQ(2, Library().Connect(host, "127.0.0.1", peer.GetPort(), 2, &error));
    EXPECT_EQ(0, Library().Connect(host, "127.0.0.1", peer.GetPort(), 3, &error));
    EXPECT_TRUE(console.Logged("connection Id {3} greater then registered amount of connection exceptions"));
    EXPECT_EQ(0, Library().Connect(host, "127.0.0.1", peer.GetPort(), 2, &error));
    EXPECT_TRUE(console.Logged(" Connection {2} has been already in use"));
    EXPECT_EQ(4, Library().Connect(host, "127.0.0.1", peer.GetPort(), 0, &error));
    EXPECT_EQ(0, Library().Connect(host, "127.0.0.1", peer.GetPort(), 0, &error));
    EXPECT_EQ(4, error);
    error = 0;
    EXPECT_EQ(0, Library().Connect(host, "", peer.GetPort(), 0, &error));
    EXPECT_EQ(8, error);
}
