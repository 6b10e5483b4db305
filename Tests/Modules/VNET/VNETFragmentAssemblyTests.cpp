#include "Runtime/Core/Network/UdpSocket.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace VNETTest;

const uint8_t kReliableFragmentedChannel = 0;
const uint8_t kUnreliableFragmentedChannel = 1;

// Forwards datagrams between one client and a server port on 127.0.0.1 and drops a share of them
// in each direction, decided by a seeded generator so every run loses the same datagrams.
class LossyLoopbackRelay
{
public:
    LossyLoopbackRelay(uint16_t serverPort, uint32_t lossPercent, uint32_t seed)
        : m_ClientSide(CreateUdpSocket("127.0.0.1", 0, nullptr), AF_INET)
        , m_ServerSide(CreateUdpSocket("127.0.0.1", 0, nullptr), AF_INET)
        , m_LossPercent(lossPercent)
        , m_Random(seed)
    {
        VNET::InitInetAddress(&m_Server, "127.0.0.1", serverPort);
    }

    // The port a client connects to.
    uint16_t GetPort() const { return GetSocketPort(m_ClientSide.GetDescriptor()); }
    uint32_t GetDropped() const { return m_Dropped; }
    uint32_t GetForwarded() const { return m_Forwarded; }

    // Forwards (or drops) every datagram waiting on either side.
    void Pump()
    {
        uint8_t buffer[4096];
        sockaddr_storage from;
        uint32_t length = 0;
        while (const long read = ReadFrom(m_ClientSide, buffer, sizeof(buffer), &from, &length))
        {
            memcpy(&m_Client, &from, sizeof(m_Client));
            m_ClientLength = length;
            Forward(m_ServerSide, buffer, read, reinterpret_cast<const sockaddr*>(&m_Server), sizeof(m_Server));
        }
        while (const long read = ReadFrom(m_ServerSide, buffer, sizeof(buffer), &from, &length))
            if (m_ClientLength != 0)
                Forward(m_ClientSide, buffer, read, reinterpret_cast<const sockaddr*>(&m_Client), m_ClientLength);
    }

private:
    // The bytes read, 0 when nothing waits.
    static long ReadFrom(UdpSocket& socket, uint8_t* buffer, size_t size, sockaddr_storage* from, uint32_t* length)
    {
        *length = sizeof(*from);
        const long read = socket.Recv(buffer, size, reinterpret_cast<sockaddr*>(from), length);
        return read > 0 ? read : 0;
    }

    void Forward(UdpSocket& socket, const uint8_t* data, long length, const sockaddr* to, uint32_t toLength)
    {
        // The generator's raw output: the same sequence with every standard library.
        if (m_Random() % 100 < m_LossPercent)
        {
            ++m_Dropped;
            return;
        }
        ++m_Forwarded;
        socket.Send(data, static_cast<size_t>(length), to, toLength);
    }

    UdpSocket m_ClientSide;
    UdpSocket m_ServerSide;
    sockaddr_in m_Server;
    sockaddr_storage m_Client;
    uint32_t m_ClientLength = 0;
    uint32_t m_LossPercent;
    std::mt19937 m_Random;
    uint32_t m_Dropped = 0;
    uint32_t m_Forwarded = 0;
};

// A host with a reliable and an unreliable fragmented channel, a raw peer connected to it, and
// fragments written byte by byte, so the order in which they arrive is the test's own.
class VNETFragmentAssemblyTest : public VNETLoopbackTest
{
protected:
    // A new host and peer: no fragment of an earlier connection is left.
    void ConnectPeer()
    {
        m_Config = ConfigWith({ 4, 1 });
        m_Host = AddHost(m_Config);
        m_Peer.reset(new RawPeer());
        m_Link = ConnectRawPeer(*m_Peer, m_Host, VNET::ConnectionConfig(m_Config).m_CRC);
        m_ReliableId = 0;
        ASSERT_NE(0, m_Link.hostConnection);
    }

    struct Fragment
    {
        uint8_t messageId;
        uint8_t index;
        uint8_t count;
    };

    // Each fragment in its own datagram; a fragment's payload is its message id then its index.
    void SendFragments(uint8_t channel, const std::vector<Fragment>& fragments)
    {
        for (const Fragment& fragment : fragments)
        {
            Bytes fields;
            if (channel == kReliableFragmentedChannel)
                fields = Big16(++m_ReliableId);
            fields.push_back(fragment.messageId);
            fields.push_back(fragment.index);
            fields.push_back(fragment.count);
            Bytes messages;
            AddMessage(messages, channel, fields, Bytes { fragment.messageId, fragment.index });
            SendUser(*m_Peer, m_Host, m_Link, messages);
        }
    }

    std::vector<Bytes> DrainMessages()
    {
        std::vector<Bytes> messages;
        for (Received received = Receive(m_Host); received.type != 3; received = Receive(m_Host))
            if (received.type == 0)
                messages.push_back(received.data);
        return messages;
    }

    VNETConnectionConfig m_Config;
    int m_Host = -1;
    std::unique_ptr<RawPeer> m_Peer;
    PeerLink m_Link;
    uint16_t m_ReliableId = 0;
};

// The payload of a whole message of the crafted fragments: each fragment's id and index in turn.
Bytes Whole(uint8_t messageId, uint8_t count)
{
    Bytes bytes;
    for (uint8_t index = 0; index < count; ++index)
    {
        bytes.push_back(messageId);
        bytes.push_back(index);
    }
    return bytes;
}
} // namespace

// A reliable channel never gives up a message: its fragments were acknowledged, so whatever
// order they arrive in, each message is delivered once it is whole. An unreliable channel puts
// one message together at a time, and a newer message's fragment drops the older one.
TEST_F(VNETFragmentAssemblyTest, ReliableChannelsCompleteEveryMessageAndUnreliableOnesOnlyTheNewest)
{
    struct Case
    {
        const char* name;
        uint8_t channel;
        std::vector<Fragment> fragments;
        std::vector<Bytes> delivered;
    };
    const Case cases[] = {
        { "interleaved", kReliableFragmentedChannel, { { 10, 0, 2 }, { 11, 0, 2 }, { 10, 1, 2 }, { 11, 1, 2 } },
            { Whole(10, 2), Whole(11, 2) } },
        { "an older message after a newer one started", kReliableFragmentedChannel,
            { { 21, 1, 3 }, { 20, 1, 2 }, { 21, 0, 3 }, { 20, 0, 2 }, { 21, 2, 3 } }, { Whole(20, 2), Whole(21, 3) } },
        { "across the id wrap", kReliableFragmentedChannel, { { 255, 0, 2 }, { 1, 0, 2 }, { 255, 1, 2 }, { 1, 1, 2 } },
            { Whole(255, 2), Whole(1, 2) } },
        { "a repeated index is dropped", kReliableFragmentedChannel, { { 30, 0, 2 }, { 30, 0, 2 }, { 30, 1, 2 } },
            { Whole(30, 2) } },
        { "unreliable, interleaved", kUnreliableFragmentedChannel,
            { { 10, 0, 2 }, { 11, 0, 2 }, { 10, 1, 2 }, { 11, 1, 2 } }, { Whole(11, 2) } },
        { "unreliable, an older message after a newer one started", kUnreliableFragmentedChannel,
            { { 21, 1, 2 }, { 20, 0, 2 }, { 20, 1, 2 }, { 21, 0, 2 } }, { Whole(21, 2) } },
    };
    ConsoleCapture console;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        ConnectPeer();
        SendFragments(row.channel, row.fragments);
        EXPECT_EQ(row.delivered, DrainMessages());
    }
}

// A message whose missing fragment could only come from outside the receive window never
// completes: a newer message's start drops it with a warning, so it holds no buffers for ever.
TEST_F(VNETFragmentAssemblyTest, AReliableMessageFarBehindTheNewestIsDropped)
{
    ConsoleCapture console;
    ConnectPeer();
    SendFragments(kReliableFragmentedChannel, { { 40, 0, 2 } });
    EXPECT_TRUE(DrainMessages().empty());
    SendFragments(kReliableFragmentedChannel, { { 40 + 33, 0, 1 } });
    EXPECT_EQ(std::vector<Bytes> { Whole(40 + 33, 1) }, DrainMessages());
    EXPECT_TRUE(console.Logged("Warning: fragmented message {40} fell behind the window and is dropped, connection {"));
    SendFragments(kReliableFragmentedChannel, { { 40, 1, 2 } });
    EXPECT_TRUE(DrainMessages().empty());
    EXPECT_TRUE(console.Logged("Warning: fragment of message {40} is older than the window, connection {"));
}

// 3,000-byte messages on a reliable fragmented channel through a relay that loses one datagram
// in ten each way: every message arrives, whole and exactly once.
TEST_F(VNETFragmentAssemblyTest, AReliableFragmentedChannelDeliversEveryMessageThroughALossyRelay)
{
    ConsoleCapture console;
    const uint32_t kMessages = 2000;
    const uint32_t kLength = 3000;
    VNETConnectionConfig config = ConfigWith({ 4 });
    config.FragmentSize = 500;
    // The loss is the relay's, not congestion: the connection keeps its pace.
    config.NetworkDropThreshold = 100;
    const int server = AddHost(config);
    const int client = AddHost(config);
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    LossyLoopbackRelay relay(Port(server), 10, 92);
    const auto step = [&]()
    {
        FakeClock::Now() += 1;
        Library().Update();
        relay.Pump();
    };
    uint8_t error = 0;
    const uint16_t connection = Library().Connect(client, "127.0.0.1", relay.GetPort(), 0, &error);
    ASSERT_NE(0, connection);
    bool clientUp = false;
    bool serverUp = false;
    for (int ms = 0; ms < 5000 && !(clientUp && serverUp); ++ms)
    {
        step();
        clientUp = clientUp || Receive(client).type == 1;
        serverUp = serverUp || Receive(server).type == 1;
    }
    ASSERT_TRUE(clientUp && serverUp);

    std::vector<int> received(kMessages, 0);
    uint32_t sent = 0;
    uint32_t delivered = 0;
    Bytes message(kLength);
    // Ends when every message arrived, or when none arrived for 5 s: a lost one never comes.
    uint32_t lastArrival = 0;
    for (uint32_t ms = 0; delivered < kMessages && ms - lastArrival < 5000; ++ms)
    {
        while (sent < kMessages)
        {
            for (uint32_t i = 0; i < kLength; ++i)
                message[i] = static_cast<uint8_t>(sent * 31 + i);
            memcpy(message.data(), &sent, sizeof(sent));
            error = 0;
            if (!Library().Send(client, connection, 0, message.data(), static_cast<uint16_t>(kLength), &error))
            {
                // Only a full queue holds a message back; it is sent again later.
                ASSERT_EQ(4, error);
                break;
            }
            ++sent;
        }
        step();
        for (Received event = Receive(server); event.type != 3; event = Receive(server))
        {
            ASSERT_EQ(0, event.type) << "event " << event.type << " error " << static_cast<int>(event.error);
            ASSERT_EQ(kLength, event.data.size());
            uint32_t index = 0;
            memcpy(&index, event.data.data(), sizeof(index));
            ASSERT_LT(index, kMessages);
            for (uint32_t i = sizeof(index); i < kLength; ++i)
                ASSERT_EQ(static_cast<uint8_t>(index * 31 + i), event.data[i]) << "message " << index << " byte " << i;
            ++received[index];
            ++delivered;
            lastArrival = ms;
        }
    }
    EXPECT_EQ(kMessages, sent);
    EXPECT_GT(relay.GetDropped(), relay.GetForwarded() / 20);
    uint32_t missing = 0;
    for (uint32_t index = 0; index < kMessages; ++index)
    {
        missing += received[index] == 0 ? 1 : 0;
        EXPECT_LE(received[index], 1) << "message " << index;
    }
    EXPECT_EQ(0u, missing);
    EXPECT_EQ(kMessages, delivered);
    // Fragments of honest traffic never fall outside the window.
    EXPECT_EQ(0, console.Count("than the window") + console.Count("behind the window"));
}
