#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace VNETTest;

class VNETBadInputTest : public VNETLoopbackTest
{
};

// Datagrams a host drops whole, each beside the line it logs; nothing may change.
struct DroppedDatagram
{
    const char* name;
    Bytes bytes;
    const char* logged;
};

// Twelve bytes: the common header and one more, the least a system packet of these types has.
Bytes VNETPadded(Bytes bytes)
{
    bytes.push_back(0);
    return bytes;
}
} // namespace

TEST_F(VNETBadInputTest, MalformedDatagramsAreDroppedWithTheirLine)
{
    const VNETConnectionConfig config = ConfigWith({ 3 });
    const int host = AddHost(config);
    const uint32_t checksum = VNET::ConnectionConfig(config).m_CRC;
    Bytes shortRequest = ConnectRequest(1, 0x1235, 7, checksum);
    shortRequest.pop_back();
    Bytes shortDisconnect = SystemHeader(3, 0, 0x1235, 7, 1);
    shortDisconnect.insert(shortDisconnect.end(), { 1, 0, 1, 0 });
    Bytes tenBytePing = SystemHeader(4, 1, 0x1235, 7, 1);
    tenBytePing.pop_back();
    const DroppedDatagram cases[] = {
        { "five bytes", { 0, 1, 2, 3, 4 },
            "Warning: Received packet has size less than Packet header, possible hack "
            "attack\n" },
        { "six-byte system packet", { 0, 0, 4, 0, 0, 0 },
            "Warning: received system packet has size less than system message header, possible hack attack\n" },
        { "user packet past the slots", { 0, 100, 0, 1, 0, 1, 0, 0 },
            "Warning: wrong connectionId in received user packet\n" },
        { "18-byte connect request", shortRequest,
            "Warning: received system packet has size less than system message header" },
        { "15-byte disconnect", shortDisconnect,
            "Warning: received system packet has size less than system message header" },
        { "10-byte ping", tenBytePing, "Warning: received system packet has size less than system message header" },
        { "receiver past the slots", VNETPadded(SystemHeader(4, 1, 0x1235, 7, 99)),
            "Warning: received system packet has wrong connection id\n" },
        { "unknown type", VNETPadded(SystemHeader(8, 1, 0x1235, 7, 0)),
            "Warning: received unknown type of system request\n" },
        { "user packet for a free slot", UserPacket(1, 5, 0x1235), kNothingLogged },
    };
    RawPeer peer;
    for (const DroppedDatagram& row : cases)
    {
        ConsoleCapture console;
        peer.SendTo(row.bytes, Port(host));
        Step();
        Run(20);
        EXPECT_TRUE(console.Logged(row.logged)) << row.name;
        EXPECT_TRUE(peer.ReceiveAll().empty()) << row.name;
        EXPECT_EQ(3, Receive(host).type) << row.name;
    }
    uint8_t error = 0;
    VNET::VirtualUserHost* user = Library().CheckHost(host, &error);
    for (uint16_t id = 1; id < user->GetSlotCount(); ++id)
        EXPECT_EQ(1u, user->GetUsrConnection(id).state.load()) << id;
}

TEST_F(VNETBadInputTest, AMessageForAMissingChannelClosesWithErrorFive)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3, 0 });
    const int host = AddHost(config);
    RawPeer peer;
    PeerLink link = ConnectRawPeer(peer, host, VNET::ConnectionConfig(config).m_CRC);
    ASSERT_NE(0, link.hostConnection);
    Bytes messages;
    AddMessage(messages, 1, Bytes {}, Bytes { 'o', 'k' });
    AddMessage(messages, 9, Bytes {}, Bytes { 1 });
    SendUser(peer, host, link, messages);
    const Received first = Receive(host);
    EXPECT_EQ(0, first.type);
    EXPECT_EQ((Bytes { 'o', 'k' }), first.data);
    const Received closed = Receive(host);
    EXPECT_EQ(2, closed.type);
    EXPECT_EQ(5, closed.error);
    EXPECT_TRUE(console.Contains("Warning: Received packet contains message for non-existing channel. Possible hack "
                                 "attack, connection will be closed. Connection {"
        + std::to_string(link.hostConnection) + "}, channel {9}\n"));
}

TEST_F(VNETBadInputTest, LengthsThatDoNotAddUpCloseWithErrorFive)
{
    struct Case
    {
        const char* name;
        Bytes messages;
        const char* logged;
    };
    const Case cases[] = {
        { "length past the datagram", { 1, 0, 40, 'x' }, "Warning: this packet is not well formed." },
        { "length below the header", { 0, 0, 4, 0, 1 }, "Warning: this packet is not well formed." },
        { "two bytes left over", { 1, 0, 4, 'x', 1, 0 }, "Warning: not well formed packet received; connection." },
    };
    for (const Case& row : cases)
    {
        ConsoleCapture console;
        const VNETConnectionConfig config = ConfigWith({ 3, 0 });
        const int host = AddHost(config);
        RawPeer peer;
        PeerLink link = ConnectRawPeer(peer, host, VNET::ConnectionConfig(config).m_CRC);
        ASSERT_NE(0, link.hostConnection) << row.name;
        SendUser(peer, host, link, row.messages);
        Received received = Receive(host);
        while (received.type == 0)
            received = Receive(host);
        EXPECT_EQ(2, received.type) << row.name;
        EXPECT_EQ(5, received.error) << row.name;
        EXPECT_TRUE(console.Contains(row.logged)) << row.name;
        Library().RemoveHost(host);
    }
}

TEST_F(VNETBadInputTest, AShortAckBlockClosesTheConnection)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3 });
    const int host = AddHost(config);
    RawPeer peer;
    PeerLink link = ConnectRawPeer(peer, host, VNET::ConnectionConfig(config).m_CRC);
    ASSERT_NE(0, link.hostConnection);
    Bytes packet = UserPacket(link.hostConnection, link.nextPacketId++, link.peerSession, false);
    packet.insert(packet.end(), { 0, 1, 2 });
    peer.SendTo(packet, Port(host));
    Step();
    const Received closed = Receive(host);
    EXPECT_EQ(2, closed.type);
    EXPECT_EQ(5, closed.error);
    EXPECT_TRUE(console.Contains("Warning: received packet too short to hold regular acks, connection {"));
}

TEST_F(VNETBadInputTest, AnAckFarBehindIsIgnoredAndTheMessagesStillArrive)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3 });
    const int host = AddHost(config);
    RawPeer peer;
    PeerLink link = ConnectRawPeer(peer, host, VNET::ConnectionConfig(config).m_CRC);
    ASSERT_NE(0, link.hostConnection);
    Bytes packet;
    PutBig16(packet, link.hostConnection);
    PutBig16(packet, link.nextPacketId++);
    PutBig16(packet, link.peerSession);
    PutBig16(packet, 1000);
    PutBig32(packet, 0xFFFFFFFF);
    AddMessage(packet, 0, Big16(1), Bytes { 'm' });
    peer.SendTo(packet, Port(host));
    Step();
    const Received data = Receive(host);
    EXPECT_EQ(0, data.type);
    EXPECT_EQ((Bytes { 'm' }), data.data);
    EXPECT_TRUE(console.Contains("Warning: Incoming message has out of window acknowledged id; connection {"));
}

TEST_F(VNETBadInputTest, ADisconnectWithAnUnknownReasonClosesWithErrorFive)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3 });
    const int host = AddHost(config);
    RawPeer peer;
    PeerLink link = ConnectRawPeer(peer, host, VNET::ConnectionConfig(config).m_CRC);
    ASSERT_NE(0, link.hostConnection);
    Bytes disconnect = SystemHeader(3, 0, link.peerSession, link.peerId, link.hostConnection);
    disconnect.insert(disconnect.end(), { 1, 0, 1, 0, 77 });
    peer.SendTo(disconnect, Port(host));
    Step();
    const Received closed = Receive(host);
    EXPECT_EQ(2, closed.type);
    EXPECT_EQ(5, closed.error);
    EXPECT_TRUE(console.Contains("Error: Hack attack in disconnect packet\n"));
}

TEST_F(VNETBadInputTest, APacketOfAnotherSessionIsDropped)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3, 0 });
    const int host = AddHost(config);
    RawPeer peer;
    PeerLink link = ConnectRawPeer(peer, host, VNET::ConnectionConfig(config).m_CRC);
    ASSERT_NE(0, link.hostConnection);
    Bytes packet = UserPacket(link.hostConnection, link.nextPacketId++, 0x7777);
    AddMessage(packet, 1, Bytes {}, Bytes { 1 });
    peer.SendTo(packet, Port(host));
    peer.SendTo(
        PingPacket(link.nextPacketId++, 0x7777, link.peerId, link.hostConnection, 5, 0, link.hostSession), Port(host));
    Step();
    EXPECT_EQ(3, Receive(host).type);
    EXPECT_TRUE(console.Contains("Warning: received user packet belongs to wrong session\n"));
    EXPECT_TRUE(console.Contains("Warning: received system packet belongs to wrong session\n"));
}
