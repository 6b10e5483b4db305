#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace VNETTest;

// Channels of the crafted-datagram cases: ordered, state update, reliable, reliable fragmented.
const uint8_t kOrdered = 0;
const uint8_t kState = 1;
const uint8_t kReliable = 2;

class VNETDeliveryTest : public VNETLoopbackTest
{
protected:
    void ConnectPeer()
    {
        m_Config = ConfigWith({ 5, 6, 3, 4 });
        m_Host = AddHost(m_Config);
        m_Link = ConnectRawPeer(m_Peer, m_Host, VNET::ConnectionConfig(m_Config).m_CRC);
        ASSERT_NE(0, m_Link.hostConnection);
    }

    std::vector<Bytes> DrainData()
    {
        std::vector<Bytes> messages;
        for (;;)
        {
            const Received received = Receive(m_Host);
            if (received.type == 3)
                return messages;
            if (received.type == 0)
                messages.push_back(received.data);
        }
    }

    VNETConnectionConfig m_Config;
    int m_Host = -1;
    RawPeer m_Peer;
    PeerLink m_Link;
};

Bytes ReliableFields(uint16_t id)
{
    return Big16(id);
}

Bytes SequencedFields(uint16_t id, uint8_t sequence)
{
    Bytes fields = Big16(id);
    fields.push_back(sequence);
    return fields;
}
} // namespace

TEST_F(VNETDeliveryTest, TheOrderedRingDeliversInSequence)
{
    ConsoleCapture console;
    ConnectPeer();
    const uint8_t order[3] = { 1, 3, 2 };
    for (uint8_t sequence : order)
    {
        Bytes messages;
        AddMessage(messages, kOrdered, SequencedFields(sequence, sequence), Bytes { sequence });
        SendUser(m_Peer, m_Host, m_Link, messages);
    }
    EXPECT_EQ((std::vector<Bytes> { { 1 }, { 2 }, { 3 } }), DrainData());
}

TEST_F(VNETDeliveryTest, AnOlderStateUpdateIsDroppedAndOnlyTheNewestIsRead)
{
    ConsoleCapture console;
    ConnectPeer();
    for (uint8_t sequence : { 7, 5 })
    {
        Bytes messages;
        AddMessage(messages, kState, Bytes { sequence }, Bytes { sequence, sequence });
        SendUser(m_Peer, m_Host, m_Link, messages);
    }
    EXPECT_EQ((std::vector<Bytes> { { 7, 7 } }), DrainData());
    // Two updates before the application reads leave the newer.
    for (uint8_t sequence : { 8, 9 })
    {
        Bytes messages;
        AddMessage(messages, kState, Bytes { sequence }, Bytes { sequence });
        SendUser(m_Peer, m_Host, m_Link, messages);
    }
    EXPECT_EQ((std::vector<Bytes> { { 9 } }), DrainData());
}

TEST_F(VNETDeliveryTest, AReliableMessageAWindowBehindIsRefused)
{
    ConsoleCapture console;
    ConnectPeer();
    Bytes messages;
    for (uint16_t id = 1; id <= 33; ++id)
        AddMessage(messages, kReliable, ReliableFields(id), Bytes { static_cast<uint8_t>(id) });
    SendUser(m_Peer, m_Host, m_Link, messages);
    EXPECT_EQ(33u, DrainData().size());
    Bytes late;
    AddMessage(late, kReliable, ReliableFields(1), Bytes { 1 });
    SendUser(m_Peer, m_Host, m_Link, late);
    EXPECT_TRUE(DrainData().empty());
    EXPECT_TRUE(console.Contains("Warning: receive reliable message older then window size\n"));
    // A repeat inside the window is a duplicate and goes silently.
    console.Clear();
    Bytes repeat;
    AddMessage(repeat, kReliable, ReliableFields(30), Bytes { 30 });
    SendUser(m_Peer, m_Host, m_Link, repeat);
    EXPECT_TRUE(DrainData().empty());
}

TEST_F(VNETDeliveryTest, TheNewestDatagramAgainIsAReplay)
{
    ConsoleCapture console;
    ConnectPeer();
    Bytes packet = UserPacket(m_Link.hostConnection, m_Link.nextPacketId++, m_Link.peerSession);
    AddMessage(packet, kState, Bytes { 1 }, Bytes { 42 });
    m_Peer.SendTo(packet, Port(m_Host));
    Step();
    m_Peer.SendTo(packet, Port(m_Host));
    Step();
    EXPECT_EQ((std::vector<Bytes> { { 42 } }), DrainData());
    EXPECT_TRUE(console.Contains(
        "Warning: Packet has been already received, connection {" + std::to_string(m_Link.hostConnection) + "}\n"));
    uint8_t error = 0;
    EXPECT_EQ(0u, Library().GetNetworkLostPacketNum(m_Host, m_Link.hostConnection, &error));
}

TEST_F(VNETDeliveryTest, ACombinedMessageGivesItsPartsOneByOne)
{
    ConsoleCapture console;
    ConnectPeer();
    Bytes payload = { 3, 'a', 'b', 'c', 2, 'd', 'e' };
    Bytes messages;
    AddMessage(messages, kReliable, ReliableFields(1), payload, true);
    SendUser(m_Peer, m_Host, m_Link, messages);
    EXPECT_EQ((std::vector<Bytes> { { 'a', 'b', 'c' }, { 'd', 'e' } }), DrainData());
    // An empty part list and a part running past the message read as nothing.
    Bytes broken;
    AddMessage(broken, kReliable, ReliableFields(2), Bytes {}, true);
    AddMessage(broken, kReliable, ReliableFields(3), Bytes { 9, 'x' }, true);
    SendUser(m_Peer, m_Host, m_Link, broken);
    EXPECT_TRUE(DrainData().empty());
}

TEST_F(VNETDeliveryTest, ALongMessageArrivesWholeAndWaitsForALargeEnoughBuffer)
{
    ConsoleCapture console;
    VNETConnectionConfig config = ConfigWith({ 4 });
    config.FragmentSize = 500;
    ConnectPair(config);
    Bytes message(1000);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<uint8_t>(i * 7);
    uint8_t error = 0;
    ASSERT_TRUE(Library().Send(m_Client, m_ClientConnection, 0, message.data(), 1000, &error));
    const Received small = RunUntilEvent(m_Server, 500, 100);
    ASSERT_EQ(0, small.type);
    EXPECT_EQ(7, small.error);
    EXPECT_EQ(1000u, small.data.size());
    const Received whole = Receive(m_Server, 2000);
    ASSERT_EQ(0, whole.type);
    EXPECT_EQ(0, whole.error);
    EXPECT_EQ(message, whole.data);
    EXPECT_EQ(3, Receive(m_Server).type);
}

TEST_F(VNETDeliveryTest, AShortReliableMessageLeavesCombinedWithTheNextBehindIt)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 3 }));
    RawPeer peer;
    const PeerLink link = AcceptHostConnection(peer, host);
    ASSERT_NE(0, link.hostConnection);
    uint8_t error = 0;
    const uint8_t first[5] = { 1, 2, 3, 4, 5 };
    const uint8_t second[5] = { 6, 7, 8, 9, 10 };
    ASSERT_TRUE(Library().Send(host, link.hostConnection, 0, first, 5, &error));
    ASSERT_TRUE(Library().Send(host, link.hostConnection, 0, second, 5, &error));
    Bytes packet;
    for (int ms = 0; ms < 100 && packet.empty(); ++ms)
    {
        Step();
        for (const Bytes& datagram : peer.ReceiveAll())
            if (datagram.size() > 12 && (datagram[0] != 0 || datagram[1] != 0))
                packet = datagram;
    }
    ASSERT_EQ(12u + 11 + 10, packet.size());
    EXPECT_EQ(link.peerId, LoadBigEndian<uint16_t>(packet.data()));
    const Bytes combined(packet.begin() + 12, packet.begin() + 23);
    EXPECT_EQ((Bytes { 0, 0x80, 0x0B, 0, 1, 0x05, 1, 2, 3, 4, 5 }), combined);
    const Bytes alone(packet.begin() + 23, packet.end());
    EXPECT_EQ((Bytes { 0, 0x00, 0x0A, 0, 2, 6, 7, 8, 9, 10 }), alone);
}

TEST_F(VNETDeliveryTest, AcknowledgedMessagesLeaveTheSendWindow)
{
    ConsoleCapture console;
    ConnectPair(ConfigWith({ 3 }));
    uint8_t error = 0;
    const uint8_t payload[64] = {};
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Library().Send(m_Client, m_ClientConnection, 0, payload, sizeof(payload), &error));
    int received = 0;
    for (int ms = 0; ms < 2000 && received < 20; ++ms)
    {
        Step();
        while (Receive(m_Server).type == 0)
            ++received;
    }
    EXPECT_EQ(20, received);
    Run(300);
    VNET::VirtualUserHost* client = Library().CheckHost(m_Client, &error);
    EXPECT_EQ(0, client->GetNetConnection(m_ClientConnection).sendWindow.count);
    EXPECT_EQ(0, client->GetOutGoingMessages());
}
