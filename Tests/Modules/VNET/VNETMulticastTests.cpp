#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace VNETTest;

class VNETMulticastTest : public VNETLoopbackTest
{
};
} // namespace

TEST_F(VNETMulticastTest, OneMessageReachesEveryNamedConnectionAndBlocksReceivingUntilFinished)
{
    ConsoleCapture console;
    ConnectPair(ConfigWith({ 3, 4 }));
    uint8_t error = 0;
    const uint8_t payload[3] = { 'a', 'l', 'l' };
    ASSERT_TRUE(Library().StartSendMulticast(m_Server, 0, payload, 3, &error));
    EXPECT_FALSE(Library().StartSendMulticast(m_Server, 0, payload, 3, &error));
    EXPECT_EQ(8, error);
    error = 0;
    EXPECT_EQ(3, Receive(m_Server).type);
    EXPECT_TRUE(console.Contains("Previous multicast sending has not finished yet"));
    error = 0;
    EXPECT_TRUE(Library().SendMulticast(m_Server, m_ServerConnection, &error));
    EXPECT_FALSE(Library().Send(m_Server, m_ServerConnection, 0, payload, 3, &error));
    EXPECT_EQ(8, error);
    error = 0;
    EXPECT_TRUE(Library().FinishSendMulticast(m_Server, &error));
    EXPECT_FALSE(Library().FinishSendMulticast(m_Server, &error));
    EXPECT_EQ(8, error);
    const Received received = RunUntilEvent(m_Client);
    ASSERT_EQ(0, received.type);
    EXPECT_EQ((Bytes { 'a', 'l', 'l' }), received.data);
}

TEST_F(VNETMulticastTest, AMessageOfMoreThanThirtyTwoFragmentsIsRefused)
{
    ConsoleCapture console;
    VNETConnectionConfig config = ConfigWith({ 4 });
    config.FragmentSize = 100;
    const int host = AddHost(config);
    std::vector<uint8_t> payload(3300);
    uint8_t error = 0;
    EXPECT_FALSE(Library().StartSendMulticast(host, 0, payload.data(), 3300, &error));
    EXPECT_EQ(7, error);
    error = 0;
    EXPECT_TRUE(Library().StartSendMulticast(host, 0, payload.data(), 3200, &error));
    EXPECT_TRUE(Library().FinishSendMulticast(host, &error));
}

TEST_F(VNETMulticastTest, ASendWithoutAFreeOutgoingEventReportsNoResources)
{
    ConsoleCapture console;
    VNETHostTopology topology(ConfigWith({ 0 }), 2);
    topology.SentMessagePoolSize = 2;
    m_Server = Library().AddHost(topology, "127.0.0.1", 0, 0, 0);
    m_Client = Library().AddHost(topology, "127.0.0.1", 0, 0, 0);
    uint8_t error = 0;
    m_ClientConnection = Library().Connect(m_Client, "127.0.0.1", Port(m_Server), 0, &error);
    ASSERT_EQ(1, RunUntilEvent(m_Client).type);
    const uint8_t payload[1] = { 1 };
    EXPECT_TRUE(Library().Send(m_Client, m_ClientConnection, 0, payload, 1, &error));
    EXPECT_TRUE(Library().Send(m_Client, m_ClientConnection, 0, payload, 1, &error));
    EXPECT_FALSE(Library().Send(m_Client, m_ClientConnection, 0, payload, 1, &error));
    EXPECT_EQ(4, error);
    EXPECT_TRUE(console.Contains("No free outgoing events for connectionId {1}, channelId {0}"));
}

// A multicast message shares one buffer among its connections: on a plain reliable channel, where
// a small message followed by another is sent as a combined message, no connection's combining may
// move the shared bytes under the others, whose copies and resends read them too.
TEST_F(VNETMulticastTest, ASharedMessageReachesEveryConnectionIntactWhereMessagesAreCombined)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3 });
    ConnectPair(config);
    const int second = AddHost(config);
    ASSERT_GE(second, 0);
    uint8_t error = 0;
    ASSERT_NE(0, Library().Connect(second, "127.0.0.1", Port(m_Server), 0, &error));
    ASSERT_EQ(1, RunUntilEvent(second).type);
    const Received accepted = RunUntilEvent(m_Server);
    ASSERT_EQ(1, accepted.type);

    const uint8_t shared[5] = { 's', 'h', 'a', 'r', 'e' };
    const uint8_t after[2] = { 'o', 'k' };
    ASSERT_TRUE(Library().StartSendMulticast(m_Server, 0, shared, 5, &error));
    for (uint16_t connection : { m_ServerConnection, accepted.connectionId })
        ASSERT_TRUE(Library().SendMulticast(m_Server, connection, &error));
    ASSERT_TRUE(Library().FinishSendMulticast(m_Server, &error));
    for (uint16_t connection : { m_ServerConnection, accepted.connectionId })
        ASSERT_TRUE(Library().Send(m_Server, connection, 0, after, 2, &error));
    for (int host : { m_Client, second })
    {
        SCOPED_TRACE(host);
        const Received first = RunUntilEvent(host);
        ASSERT_EQ(0, first.type);
        EXPECT_EQ((Bytes { 's', 'h', 'a', 'r', 'e' }), first.data);
        const Received next = RunUntilEvent(host);
        ASSERT_EQ(0, next.type);
        EXPECT_EQ((Bytes { 'o', 'k' }), next.data);
    }
}
