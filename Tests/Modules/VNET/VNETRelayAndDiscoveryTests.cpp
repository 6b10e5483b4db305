#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace VNETTest;

class VNETRelayTest : public VNETLoopbackTest
{
protected:
    // Registers the host with the raw relay server and takes the connect event.
    void Register(int host, RawPeer& relay, uint64_t networkId)
    {
        uint8_t error = 0;
        VNET::VirtualUserHost* user = Library().CheckHost(host, &error);
        ASSERT_TRUE(user->ConnectAsNetworkHost("127.0.0.1", relay.GetPort(), networkId, 77, 0, &error));
        const Bytes* request = nullptr;
        std::vector<Bytes> datagrams;
        for (int i = 0; i < 50 && request == nullptr; ++i)
        {
            Step();
            datagrams = relay.ReceiveAll();
            request = FindSystem(datagrams, 5);
        }
        ASSERT_NE(nullptr, request);
        ASSERT_EQ(27u, request->size());
        EXPECT_EQ((Bytes { 0x00, 0x01, 0x01, 0x00 }), Bytes(request->begin() + 3, request->begin() + 7));
        EXPECT_EQ(networkId, LoadLittleEndian<uint64_t>(request->data() + 7));
        relay.SendTo(Bytes { 0, 0, 5, 0, 0, 0, 0, 42, 0, 42 }, Port(host));
        Step();
        EXPECT_EQ(1, user->PopRelayHostData(&error));
        EXPECT_EQ(3, user->PopRelayHostData(&error));
    }

    static Bytes Notice(uint64_t networkId)
    {
        Bytes bytes = { 0, 0, 6 };
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(networkId >> (8 * i)));
        return bytes;
    }
};

class VNETDiscoveryTest : public VNETLoopbackTest
{
protected:
    static int Loopback(uint32_t* addresses, int)
    {
        addresses[0] = htonl(INADDR_LOOPBACK);
        return 1;
    }
    void SetUp() override
    {
        VNETLoopbackTest::SetUp();
        VNET::NetLibraryManager::SetBroadcastAddressSource(&Loopback);
    }
    void TearDown() override
    {
        VNETLoopbackTest::TearDown();
        VNET::NetLibraryManager::SetBroadcastAddressSource(nullptr);
    }
};
} // namespace

TEST_F(VNETRelayTest, ANoticeCountsOnlyFromTheRelayServer)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    RawPeer relay;
    Register(host, relay, 0x1122334455667788ull);
    uint8_t error = 0;
    VNET::VirtualUserHost* user = Library().CheckHost(host, &error);
    RawPeer stranger;
    stranger.SendTo(Notice(0x1122334455667788ull), Port(host));
    Step();
    EXPECT_EQ(3, user->PopRelayHostData(&error));
    relay.SendTo(Notice(0x99ull), Port(host));
    Step();
    EXPECT_EQ(3, user->PopRelayHostData(&error));
    EXPECT_TRUE(console.Contains("Log: disconnection packet for network {99} doesn't match host network "
                                 "{1122334455667788}\n"));
    relay.SendTo(Notice(0x1122334455667788ull), Port(host));
    Step();
    EXPECT_EQ(2, user->PopRelayHostData(&error));
}

TEST_F(VNETRelayTest, DifferingNodeIdsFailTheRegistration)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    RawPeer relay;
    uint8_t error = 0;
    VNET::VirtualUserHost* user = Library().CheckHost(host, &error);
    ASSERT_TRUE(user->ConnectAsNetworkHost("127.0.0.1", relay.GetPort(), 5, 6, 0, &error));
    EXPECT_FALSE(user->ConnectAsNetworkHost("127.0.0.1", relay.GetPort(), 5, 6, 0, &error));
    EXPECT_EQ(4, error);
    Step();
    Step();
    RawPeer stranger;
    stranger.SendTo(Bytes { 0, 0, 5, 0, 0, 0, 0, 1, 0, 1 }, Port(host));
    Step();
    EXPECT_EQ(3, user->PopRelayHostData(&error));
    relay.SendTo(Bytes { 0, 0, 5, 0, 0, 0, 0, 1, 0, 2 }, Port(host));
    Step();
    EXPECT_TRUE(console.Contains("Error: host connection request failed host nodeid assignment\n"));
    EXPECT_EQ(2, user->PopRelayHostData(&error));
}

TEST_F(VNETRelayTest, DisconnectingWithoutARegistrationReportsErrorEightThenAnEvent)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    uint8_t error = 0;
    VNET::VirtualUserHost* user = Library().CheckHost(host, &error);
    user->DisconnectNetworkHost(&error);
    EXPECT_EQ(8, error);
    Step();
    Step();
    EXPECT_EQ(2, user->PopRelayHostData(&error));
}

TEST_F(VNETRelayTest, ARelayedConnectionAsksTheRelayThenSendsItsRequestBehindTheRelayIds)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    RawPeer relay;
    uint8_t error = 0;
    const uint16_t connection = Library().ConnectToNetworkPeer(
        host, "127.0.0.1", relay.GetPort(), 0, 0x0777, 0xABCDull, 0x55ull, 3, 0, 1.0f, &error);
    ASSERT_NE(0, connection);
    const Bytes* ask = nullptr;
    std::vector<Bytes> datagrams;
    for (int i = 0; i < 50 && ask == nullptr; ++i)
    {
        Step();
        datagrams = relay.ReceiveAll();
        ask = FindSystem(datagrams, 5);
    }
    ASSERT_NE(nullptr, ask);
    ASSERT_EQ(27u, ask->size());
    EXPECT_EQ(0xABCDull, LoadLittleEndian<uint64_t>(ask->data() + 7));
    EXPECT_EQ(connection, LoadBigEndian<uint16_t>(ask->data() + 25));
    // The relay's answer for the connection: B becomes the first relay id; the second was given.
    Bytes reply = { 0, 0, 5, 0 };
    PutBig16(reply, connection);
    PutBig16(reply, 0x0111);
    PutBig16(reply, 0x0222);
    relay.SendTo(reply, Port(host));
    Bytes request;
    for (int ms = 0; ms < 6000 && request.empty(); ++ms)
    {
        Step();
        for (const Bytes& datagram : relay.ReceiveAll())
            if (datagram.size() == 4 + 31 && datagram[6] == 2)
                request = datagram;
    }
    ASSERT_EQ(35u, request.size());
    EXPECT_EQ(0x0222, LoadBigEndian<uint16_t>(request.data()));
    EXPECT_EQ(0x0777, LoadBigEndian<uint16_t>(request.data() + 2));
    EXPECT_EQ(0x0222, LoadBigEndian<uint16_t>(request.data() + 4 + 19));
    EXPECT_EQ(0x0777, LoadBigEndian<uint16_t>(request.data() + 4 + 21));
    EXPECT_EQ(0xABCDull, LoadLittleEndian<uint64_t>(request.data() + 4 + 23));
}

TEST_F(VNETDiscoveryTest, AnnouncementsReachHostsWithTheSameCredentialsOnly)
{
    ConsoleCapture console;
    const int announcer = AddHost(ConfigWith({ 3 }));
    const int listener = AddHost(ConfigWith({ 3 }));
    uint8_t error = 0;
    Library().CheckHost(listener, &error)->SetBroadcastCredentials(1000, 1, 1);
    const uint8_t payload[3] = { 'h', 'i', '!' };
    ASSERT_TRUE(Library().StartBroadcastDiscovery(announcer, Port(listener), 1000, 1, 2, payload, 3, 100, &error));
    EXPECT_FALSE(Library().StartBroadcastDiscovery(announcer, Port(listener), 1000, 1, 2, payload, 3, 100, &error));
    EXPECT_EQ(8, error);
    Run(20);
    EXPECT_TRUE(console.Contains("incoming broadcast packet has wrong credentials"));
    EXPECT_EQ(3, Receive(listener).type);

    Library().StopBroadcastDiscovery();
    Step();
    EXPECT_FALSE(Library().IsBroadcastDiscoveryRunning());
    error = 0;
    ASSERT_TRUE(Library().StartBroadcastDiscovery(announcer, Port(listener), 1000, 1, 1, payload, 3, 100, &error));
    const Received announcement = RunUntilEvent(listener, 200);
    ASSERT_EQ(4, announcement.type);
    VNET::VirtualUserHost* user = Library().CheckHost(listener, &error);
    char host[64];
    int port = 0;
    user->GetBroadcastConnectionInfo(host, sizeof(host), &port, &error);
    EXPECT_STREQ("127.0.0.1", host);
    EXPECT_EQ(Port(announcer), port);
    uint8_t message[8];
    int length = 0;
    user->GetBroadcastConnectionMessage(message, 2, &length, &error);
    EXPECT_EQ(7, error);
    EXPECT_EQ(3, length);
    error = 0;
    user->GetBroadcastConnectionMessage(message, sizeof(message), &length, &error);
    EXPECT_EQ(0, error);
    EXPECT_EQ((Bytes { 'h', 'i', '!' }), Bytes(message, message + 3));
}

TEST_F(VNETLoopbackTest, WithoutBroadcastAddressesDiscoveryCannotStart)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    uint8_t error = 0;
    EXPECT_FALSE(Library().StartBroadcastDiscovery(host, 4000, 1, 1, 1, nullptr, 0, 100, &error));
    EXPECT_EQ(8, error);
    EXPECT_TRUE(console.Logged("By some reason host doesn't have broadcast addreses"));
    error = 0;
    EXPECT_FALSE(Library().StartBroadcastDiscovery(host, 0, 1, 1, 1, nullptr, 0, 100, &error));
    EXPECT_EQ(8, error);
}
