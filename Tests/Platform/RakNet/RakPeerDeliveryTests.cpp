#include "Tests/Platform/RakNet/RakPeerTestSupport.h"

#include "Platform/RakNet/BitStream.h"
#include "Tests/Platform/RakNet/RakPeerScriptedServer.h"

namespace
{
using namespace RakPeerTest;

std::vector<unsigned char> Message(unsigned char id, uint32_t value)
{
    RakNet::BitStream stream;
    stream.Write(id);
    stream.Write(value);
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

uint32_t ValueOf(const Received& packet)
{
    RakNet::BitStream stream(packet.data.data(), packet.data.size(), false);
    unsigned char id = 0;
    uint32_t value = 0;
    stream.Read(id);
    stream.Read(value);
    return value;
}

int s_Calls = 0;
uint32_t s_LastValue = 0;
RakNet::Time s_LastTimestamp = 0;

void CountingFunction(RPCParameters* parameters)
{
    ++s_Calls;
    RakNet::BitStream input(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    bool flag = false;
    input.Read(flag);
    input.Read(s_LastValue);
    s_LastTimestamp = parameters->remoteTimestamp;
}
} // namespace

TEST(RakPeerDeliveryTest, ReliableOrderedMessagesArriveOnceAndInOrderThroughAJitteryLink)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(ConnectPair(server, client));
    // Up to 30 ms of extra delay a datagram reorders them on the way.
    client->ApplyNetworkSimulator(0, 1, 30);
    const uint32_t kCount = 200;
    for (uint32_t value = 0; value < kCount; ++value)
    {
        const std::vector<unsigned char> message = Message(ID_USER_PACKET_ENUM + 1, value);
        ASSERT_TRUE(client->Send(reinterpret_cast<const char*>(message.data()), static_cast<int>(message.size()),
            HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.Address(), false));
    }
    ASSERT_TRUE(PumpUntil(
        { &server, &client }, [&] { return server.WithId(ID_USER_PACKET_ENUM + 1).size() >= kCount; }, 3000));
    const std::vector<Received> got = server.WithId(ID_USER_PACKET_ENUM + 1);
    ASSERT_EQ(got.size(), kCount);
    for (uint32_t value = 0; value < kCount; ++value)
        ASSERT_EQ(ValueOf(got[value]), value);
    EXPECT_TRUE(PumpUntil({ &server, &client },
        [&]
        {
            RakNetStatistics statistics;
            client->GetStatistics(server.Address(), &statistics);
            return statistics.messagesWaitingForAck == 0;
        }));
}

TEST(RakPeerDeliveryTest, SequencedMessagesNeverGoBackwards)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(ConnectPair(server, client));
    client->ApplyNetworkSimulator(0, 1, 30);
    for (uint32_t value = 0; value < 100; ++value)
    {
        const std::vector<unsigned char> message = Message(ID_USER_PACKET_ENUM, value);
        ASSERT_TRUE(client->Send(reinterpret_cast<const char*>(message.data()), static_cast<int>(message.size()),
            HIGH_PRIORITY, UNRELIABLE_SEQUENCED, 0, server.Address(), false));
    }
    PumpUntil(
        { &server, &client }, [] { return false; }, 200);
    const std::vector<Received> got = server.WithId(ID_USER_PACKET_ENUM);
    ASSERT_FALSE(got.empty());
    for (size_t index = 1; index < got.size(); ++index)
        EXPECT_LT(ValueOf(got[index - 1]), ValueOf(got[index]));
    EXPECT_EQ(ValueOf(got.back()), 99u);
}

TEST(RakPeerDeliveryTest, SendsWithNowhereToGoAreRefused)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(ConnectPair(server, client));
    const char message[] = { static_cast<char>(ID_USER_PACKET_ENUM), 1 };
    SystemAddress stranger = server.Address();
    stranger.port = static_cast<unsigned short>(stranger.port + 1);
    EXPECT_FALSE(client->Send(message, 2, HIGH_PRIORITY, RELIABLE, 0, stranger, false));
    EXPECT_FALSE(client->Send(message, 0, HIGH_PRIORITY, RELIABLE, 0, server.Address(), false));
    EXPECT_FALSE(client->Send(message, 2, HIGH_PRIORITY, RELIABLE, 0, server.Address(), true));
    const std::vector<char> huge(70000, 1);
    EXPECT_FALSE(
        client->Send(huge.data(), static_cast<int>(huge.size()), HIGH_PRIORITY, RELIABLE, 0, server.Address(), false));
    // Broadcast with the only connection excluded reaches nobody; without exclusion it reaches it.
    EXPECT_TRUE(client->Send(message, 2, HIGH_PRIORITY, RELIABLE, 0, UNASSIGNED_SYSTEM_ADDRESS, true));
    ASSERT_TRUE(PumpUntil({ &server, &client }, [&] { return server.Got(ID_USER_PACKET_ENUM); }));
}

TEST(RakPeerDeliveryTest, ACallByNameRunsItsFunctionWithItsBitsAndTimestamp)
{
    s_Calls = 0;
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(ConnectPair(server, client));
    server->RegisterAsRemoteProcedureCall("__RPCTestCall", CountingFunction);

    RakNet::BitStream parameters;
    parameters.Write(true);
    parameters.Write(static_cast<uint32_t>(0xCAFE));
    const RakNet::Time stamp = 1234;
    ASSERT_TRUE(
        client->RPC("__RPCTestCall", &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.Address(), false, &stamp));
    ASSERT_TRUE(
        client->RPC("__RPCNobodyHome", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.Address(), false, nullptr));
    ASSERT_TRUE(PumpUntil({ &server, &client }, [&] { return server.WithId(ID_RPC).size() == 2; }));
    const std::vector<Received> calls = server.WithId(ID_RPC);
    EXPECT_EQ(
        server->HandleRPCPacket(calls[0].data.data(), static_cast<unsigned>(calls[0].data.size()), calls[0].sender),
        nullptr);
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(s_LastValue, 0xCAFEu);
    EXPECT_EQ(s_LastTimestamp, stamp);
    EXPECT_STREQ(
        server->HandleRPCPacket(calls[1].data.data(), static_cast<unsigned>(calls[1].data.size()), calls[1].sender),
        "Unknown RPC function");
    // Cut anywhere, a call is refused.
    for (size_t length = 1; length < calls[0].data.size(); ++length)
        EXPECT_STREQ(server->HandleRPCPacket(calls[0].data.data(), static_cast<unsigned>(length), calls[0].sender),
            "Malformed RPC packet");
    EXPECT_EQ(s_Calls, 1);
    server->UnregisterAsRemoteProcedureCall("__RPCTestCall");
}

TEST(RakPeerDeliveryTest, RelayedCallsCarryTheirPrefix)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(ConnectPair(server, client));
    SystemAddress target;
    target.SetBinaryAddress("10.0.0.7");
    target.port = 0x0102;
    ASSERT_TRUE(server->RPC(
        "__RPCTestCall", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.Address(), false, nullptr, 134, target));
    ASSERT_TRUE(server->RPC(
        "__RPCTestCall", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.Address(), false, nullptr, 133));
    EXPECT_FALSE(server->RPC(
        "__RPCTestCall", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.Address(), false, nullptr, 99));
    ASSERT_TRUE(PumpUntil({ &server, &client }, [&] { return client.Got(134) && client.Got(133); }));
    const Received toClient = client.WithId(134)[0];
    ASSERT_GE(toClient.data.size(), 8u);
    EXPECT_EQ(std::vector<unsigned char>(toClient.data.begin() + 1, toClient.data.begin() + 8),
        (std::vector<unsigned char> { 0xF5, 0xFF, 0xFF, 0xF8, 0x01, 0x02, ID_RPC }));
    EXPECT_EQ(client.WithId(133)[0].data[1], ID_RPC);
}

TEST(RakPeerDeliveryTest, PingsMeasureTheConnection)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(ConnectPair(server, client));
    ASSERT_TRUE(PumpUntil({ &server, &client }, [&] { return client->GetLastPing(server.Address()) >= 0; }));
    EXPECT_GE(client->GetAveragePing(server.Address()), 0);
    EXPECT_LE(client->GetLowestPing(server.Address()), client->GetAveragePing(server.Address()) + 1);
    SystemAddress nobody = server.Address();
    nobody.port = static_cast<unsigned short>(nobody.port + 1);
    EXPECT_EQ(client->GetAveragePing(nobody), -1);

    RakNetStatistics statistics;
    ASSERT_TRUE(client->GetStatistics(UNASSIGNED_SYSTEM_ADDRESS, &statistics));
    EXPECT_GT(statistics.bytesSent, 0u);
    char text[512];
    StatisticsToString(&statistics, text, sizeof(text), 1);
    EXPECT_NE(std::string(text).find("Bytes sent: "), std::string::npos);
}

// A peer on 127.0.0.1 with its clock held, and a scripted server it connects to.
class RakPeerScriptedTest : public ::testing::Test
{
protected:
    void Connect(bool secure)
    {
        ASSERT_TRUE(m_Server.IsOpen());
        ASSERT_TRUE(m_Server.Connect(*m_Client, secure));
    }
    void Deliver(const RakPeerScript::Datagram& datagram)
    {
        m_Client->HandleDatagramForTests(datagram.data(), datagram.size(), m_Server.Address());
    }

    RakPeerScript::HeldClock m_Clock { 100000 };
    LoopbackPeer m_Client;
    RakPeerScript::ScriptedServer m_Server;
};

// A pong carries the other end's clock, and the offset it gives moves the timestamps of what that
// end sends. Any 64 bits may arrive: an offset beyond what two running clocks can differ by is
// refused and the last one kept, and none is computed with a signed overflow.
TEST_F(RakPeerScriptedTest, PongsWithAnImplausibleClockKeepTheLastOffset)
{
    using namespace RakPeerScript;
    ASSERT_NO_FATAL_FAILURE(Connect(false));
    const uint64_t sent = m_Clock.Get() - 20;
    const uint64_t midway = m_Clock.Get() - 10;
    struct Case
    {
        uint64_t theirs;
        int64_t offset;
    };
    const Case cases[] = {
        { midway + 5000, 5000 },
        { 0x8000000000000080ull, 5000 },
        { midway - 3000, -3000 },
        { 0xFFFFFFFFFFFFFFFFull, -3000 },
        { midway + RakPeerWire::kMaxClockOffset + 1, -3000 },
        { midway + RakPeerWire::kMaxClockOffset, static_cast<int64_t>(RakPeerWire::kMaxClockOffset) },
        { 0, -static_cast<int64_t>(midway) },
    };
    const uint64_t stamp = 1000000;
    for (const Case& c : cases)
    {
        Deliver(PongDatagram(sent, c.theirs));
        m_Client.All().clear();
        Deliver(DataDatagram(UNRELIABLE, 0, 0, 0, TimestampedMessage(stamp, 0x86)));
        m_Client.Pump();
        const std::vector<Received> delivered = m_Client.WithId(ID_TIMESTAMP);
        ASSERT_EQ(1u, delivered.size()) << c.theirs;
        EXPECT_EQ(stamp - static_cast<uint64_t>(c.offset), TimestampOf(delivered[0].data)) << c.theirs;
    }
}

// The scripted server's secured connection (the fuzz target's): what it seals is delivered, the
// same bytes unsealed are reported as modified, and a replayed datagram is dropped.
TEST_F(RakPeerScriptedTest, ASecuredConnectionOpensWhatItsServerSeals)
{
    using namespace RakPeerScript;
    ASSERT_NO_FATAL_FAILURE(Connect(true));
    const Datagram plain = DataDatagram(UNRELIABLE, 0, 0, 0, { 0x86, 's' });
    const Datagram sealed = m_Server.Seal(plain);
    ASSERT_NE(plain, sealed);
    for (const Datagram* datagram : { &sealed, &plain, &sealed })
        Deliver(*datagram);
    m_Client.Pump();
    ASSERT_EQ(1u, m_Client.WithId(0x86).size());
    EXPECT_EQ((Datagram { 0x86, 's' }), m_Client.WithId(0x86)[0].data);
    EXPECT_EQ(1u, m_Client.WithId(ID_MODIFIED_PACKET).size());
}
