#include "Modules/VNET/VNETManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using namespace VNETTest;

class VNETLibraryTest : public VNETLoopbackTest
{
};

// One event taken from whichever host of a threaded library has one.
struct PoppedEvent
{
    int type = 3;
    int hostId = -1;
    uint16_t from = 0;
    uint8_t channel = 0;
    int size = 0;
    uint8_t error = 0;
    uint8_t data[64] = {};

    int PopFrom(VNET::NetLibraryManager& library)
    {
        error = 0;
        type = library.PopData(&hostId, &from, &channel, data, sizeof(data), &size, &error);
        return type;
    }
    // The counter a message of the ordered stream carries.
    int Value() const
    {
        int value = 0;
        memcpy(&value, data, sizeof(value));
        return value;
    }
};
} // namespace

TEST_F(VNETLibraryTest, TheSeventeenthHostIsRefused)
{
    ConsoleCapture console;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i, AddHost(ConfigWith({ 0 }), 1));
    EXPECT_EQ(-1, AddHost(ConfigWith({ 0 }), 1));
    EXPECT_TRUE(console.Logged("maximum hosts cannot exceed {16}"));
    // The id comes back once the reactor confirmed the removal.
    EXPECT_TRUE(Library().RemoveHost(3));
    // Each receive call takes one answer of the reactor.
    for (int i = 0; i < 40; ++i)
    {
        Step();
        Receive(0);
    }
    EXPECT_EQ(3, AddHost(ConfigWith({ 0 }), 1));
}

TEST_F(VNETLibraryTest, HostsAreRefusedForTheirParameters)
{
    ConsoleCapture console;
    VNETHostTopology none(ConfigWith({ 0 }), 0);
    EXPECT_EQ(-1, Library().AddHost(none, "127.0.0.1", 0, 0, 0));
    EXPECT_TRUE(console.Logged("Number of connections should be > 0 and < 65535"));
    VNETHostTopology one(ConfigWith({ 0 }), 1);
    console.Clear();
    EXPECT_EQ(-1, Library().AddHost(one, "127.0.0.1", 0, 10, 20));
    EXPECT_TRUE(console.Logged("network simulation allowed only for editor or developer build or in debug mode only"));
    VNETConnectionConfig large = ConfigWith({ 0 });
    large.PacketSize = 2001;
    VNETHostTopology tooLarge(large, 1);
    console.Clear();
    EXPECT_EQ(-1, Library().AddHost(tooLarge, "127.0.0.1", 0, 0, 0));
    EXPECT_TRUE(console.Logged("PacketSize {2001} cannot be greater than MaxPacketSize {2000}"));
    console.Clear();
    EXPECT_EQ(-1, Library().AddWsHost(one, "127.0.0.1", 0));
    EXPECT_TRUE(console.Logged("web socket server has not been supported for this platform"));
    uint8_t error = 0;
    EXPECT_EQ(0, Library().Connect(0xFFFE, "127.0.0.1", 1, 0, &error));
    EXPECT_EQ(1, error);
    EXPECT_EQ(0, Library().ConnectWithSimulator(0, "127.0.0.1", 1, 0, &error));
}

TEST_F(VNETLibraryTest, SendsAreCheckedForLengthAndHost)
{
    ConsoleCapture console;
    const int host = AddHost(ConfigWith({ 0 }));
    const uint8_t payload[2] = {};
    uint8_t error = 0;
    EXPECT_FALSE(Library().Send(host, 1, 0, payload, 0, &error));
    EXPECT_EQ(5, error);
    EXPECT_FALSE(Library().Send(host, 1, 0, payload, 65528, &error));
    EXPECT_EQ(7, error);
    EXPECT_TRUE(console.Logged("Max message size cannot be greater than 65527"));
    EXPECT_FALSE(Library().Send(host + 1, 1, 0, payload, 2, &error));
    EXPECT_EQ(1, error);
    EXPECT_FALSE(Library().Send(host, 1, 3, payload, 2, &error));
    EXPECT_EQ(3, error);
    EXPECT_FALSE(Library().Send(host, 0, 0, payload, 2, &error));
    EXPECT_EQ(3, error);
}

TEST_F(VNETLibraryTest, ThePolledModelDoesNothingUntilUpdated)
{
    ConsoleCapture console;
    const int server = AddHost(ConfigWith({ 3 }));
    const int client = AddHost(ConfigWith({ 3 }));
    uint8_t error = 0;
    Library().Connect(client, "127.0.0.1", Port(server), 0, &error);
    FakeClock::Now() += 5000;
    EXPECT_EQ(3, Receive(client).type);
    EXPECT_EQ(3, Receive(server).type);
    EXPECT_EQ(1, RunUntilEvent(client, 100).type);
}

TEST_F(VNETLibraryTest, PacketStatisticsIgnoreTypesPast254)
{
    Library().SetPacketStat(0, 12, 5);
    Library().SetPacketStat(1, 254, 7);
    Library().SetPacketStat(1, 255, 9);
    EXPECT_EQ(5, Library().GetCurrentPacketCountIncoming(12));
    EXPECT_EQ(7, Library().GetCurrentPacketCountOutgoing(254));
    EXPECT_EQ(0, Library().GetCurrentPacketCountOutgoing(255));
    Library().ClearCurrentPacketCount();
    EXPECT_EQ(0, Library().GetCurrentPacketCountIncoming(12));
}

TEST_F(VNETLibraryTest, StatisticsNeedAConnectedSlot)
{
    ConsoleCapture console;
    ConnectPair(ConfigWith({ 3 }));
    uint8_t error = 0;
    Library().GetCurrentRtt(m_Client, m_ClientConnection, &error);
    EXPECT_EQ(0, error);
    EXPECT_EQ(0u, Library().GetCurrentRtt(m_Client, 3, &error));
    EXPECT_EQ(2, error);
    char text[64];
    int port = 0;
    uint64_t network = 0;
    uint16_t node = 0;
    error = 0;
    EXPECT_EQ(Port(m_Server),
        Library().GetConnectionInfo(m_Client, m_ClientConnection, text, sizeof(text), &port, &network, &node, &error));
    EXPECT_STREQ("127.0.0.1", text);
    EXPECT_EQ(~0ull, network);
}

TEST(VNETManagerTest, SceneIdsCountFromOneAndJumpPastAnAddedOne)
{
    // The counter is process-wide: a child starts it afresh.
    EXPECT_EXIT(
        {
            const int first = VNETGetNextSceneId();
            const int second = VNETGetNextSceneId();
            const int third = VNETGetNextSceneId();
            VNETAddSceneId(10);
            const int after = VNETGetNextSceneId();
            VNETAddSceneId(4);
            const int unchanged = VNETGetNextSceneId();
            exit(first == 1 && second == 2 && third == 3 && after == 11 && unchanged == 12 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(VNETManagerTest, TheLibraryIsTheEnginesNetworkInterfaceWhileItRuns)
{
    EXPECT_FALSE(VNETManager::IsStarted());
    VNETGlobalProfile profile;
    profile.ReactorModel = 2;
    VNETManager::InitializeClass(&profile);
    EXPECT_TRUE(VNETManager::IsStarted());
    EXPECT_EQ(GetINetwork(), static_cast<INetwork*>(VNETManager::GetOrNull()));
    EXPECT_EQ(2, VNETManager::GetOrNull()->GetGlobalConfig().ReactorModel);
    VNETManager::InitializeClass(nullptr);
    EXPECT_EQ(2, VNETManager::GetOrNull()->GetGlobalConfig().ReactorModel);
    VNETManager::Cleanup();
    EXPECT_FALSE(VNETManager::IsStarted());
    EXPECT_EQ(nullptr, GetINetwork());
}

TEST(VNETManagerTest, ThePolledLibraryRunsFromTheFrameHookWhileItRuns)
{
    ConsoleCapture console;
    VNETGlobalProfile profile;
    profile.ReactorModel = 2;
    VNETManager::InitializeClass(&profile);
    const PlayerLoopCallback hook = gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate];
    ASSERT_NE(nullptr, hook);
    VNET::NetLibraryManager& library = *VNETManager::GetOrNull();
    VNETHostTopology topology(ConfigWith({ 3 }), 2);
    const int server = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
    const int client = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
    uint8_t error = 0;
    library.Connect(client, "127.0.0.1", library.GetHostPort(server), 0, &error);
    int type = 3;
    for (int frame = 0; frame < 400 && type != 1; ++frame)
    {
        hook();
        uint16_t connection = 0;
        uint8_t channel = 0;
        int size = 0;
        type = library.PopDataFromHost(client, &connection, &channel, nullptr, 0, &size, &error);
        Thread::Sleep(0.005);
    }
    EXPECT_EQ(1, type);
    VNETManager::Cleanup();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate]);
}

// The reactor thread on the real clock: a bounded number of messages within a deadline.
TEST(VNETReactorThreadTest, AThreadedPairPassesAThousandOrderedMessagesInOrder)
{
    ConsoleCapture console;
    VNETGlobalProfile profile;
    profile.ReactorModel = 0;
    VNET::NetLibraryManager library(profile);
    const VNETConnectionConfig config = ConfigWith({ 5 });
    VNETHostTopology topology(config, 2);
    const int server = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
    const int client = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    uint8_t error = 0;
    const uint16_t connection = library.Connect(client, "127.0.0.1", library.GetHostPort(server), 0, &error);
    ASSERT_NE(0, connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool clientUp = false;
    bool serverUp = false;
    int sent = 0;
    int received = 0;
    bool inOrder = true;
    PoppedEvent event;
    while (received < 1000 && std::chrono::steady_clock::now() < deadline)
    {
        const int type = event.PopFrom(library);
        if (type == 1)
            (event.hostId == client ? clientUp : serverUp) = true;
        else if (type == 0 && event.hostId == server)
        {
            inOrder = inOrder && event.Value() == received;
            ++received;
        }
        else if (type == 2)
            break;
        while (clientUp && sent < 1000)
        {
            if (!library.Send(client, connection, 0, reinterpret_cast<const uint8_t*>(&sent), sizeof(sent), &error))
                break;
            ++sent;
        }
        if (type == 3)
            Thread::Sleep(0.001);
    }
    EXPECT_TRUE(serverUp);
    EXPECT_EQ(1000, sent);
    EXPECT_EQ(1000, received);
    EXPECT_TRUE(inOrder);
}

// A host removed while two others are in traffic gives its pooled buffers back on the reactor, the
// pools' one writer on the network side; the pair's stream goes on in order, and once every host is
// gone every pooled buffer is back.
TEST(VNETReactorThreadTest, HostsRemovedDuringTrafficGiveEveryBufferBack)
{
    ConsoleCapture console;
    VNETGlobalProfile profile;
    profile.ReactorModel = 0;
    VNET::NetLibraryManager library(profile);
    const int kRounds = 12;
    const int kMessagesPerRound = 24;
    const VNETConnectionConfig config = ConfigWith({ 5 });
    // Each removed host's connection stays on the server until it times out.
    VNETHostTopology pairTopology(config, kRounds + 2);
    VNETHostTopology guestTopology(config, 1);
    const int server = library.AddHost(pairTopology, "127.0.0.1", 0, 0, 0);
    const int client = library.AddHost(pairTopology, "127.0.0.1", 0, 0, 0);
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    const uint16_t serverPort = library.GetHostPort(server);
    uint8_t error = 0;
    const uint16_t connection = library.Connect(client, "127.0.0.1", serverPort, 0, &error);
    ASSERT_NE(0, connection);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool clientUp = false;
    uint16_t clientOnServer = 0;
    int sent = 0;
    int received = 0;
    bool inOrder = true;
    int rounds = 0;
    int guest = -1;
    uint16_t guestConnection = 0;
    bool guestUp = false;
    PoppedEvent event;
    while (rounds < kRounds && std::chrono::steady_clock::now() < deadline)
    {
        if (guest < 0 && clientOnServer != 0)
        {
            guest = library.AddHost(guestTopology, "127.0.0.1", 0, 0, 0);
            ASSERT_GE(guest, 0);
            guestConnection = library.Connect(guest, "127.0.0.1", serverPort, 0, &error);
            ASSERT_NE(0, guestConnection);
            guestUp = false;
        }
        const int type = event.PopFrom(library);
        if (type == 1 && event.hostId == client)
            clientUp = true;
        else if (type == 1 && event.hostId == server && clientOnServer == 0)
            clientOnServer = event.from;
        else if (type == 1 && event.hostId == guest)
            guestUp = true;
        else if (type == 0 && event.hostId == server && event.from == clientOnServer)
        {
            inOrder = inOrder && event.Value() == received;
            ++received;
        }
        if (guestUp)
        {
            for (int i = 0; i < kMessagesPerRound; ++i)
                library.Send(guest, guestConnection, 0, event.data, 16, &error);
            EXPECT_TRUE(library.RemoveHost(guest));
            guest = -1;
            guestUp = false;
            ++rounds;
        }
        for (int i = 0; clientUp && i < 4; ++i)
        {
            if (!library.Send(client, connection, 0, reinterpret_cast<const uint8_t*>(&sent), sizeof(sent), &error))
                break;
            ++sent;
        }
        if (type == 3)
            Thread::Sleep(0.0005);
    }
    EXPECT_EQ(kRounds, rounds);
    EXPECT_GT(received, 0);
    EXPECT_TRUE(inOrder);

    EXPECT_TRUE(library.RemoveHost(server));
    EXPECT_TRUE(library.RemoveHost(client));
    VNET::CommunicationBuses& buses = library.GetBuses();
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (buses.m_Received.GetInFlight() + buses.m_SentMessages.GetInFlight() + buses.m_SentPackets.GetInFlight() > 0
        && std::chrono::steady_clock::now() < settled)
    {
        // Each call takes one of the reactor's answers, and the last destroys the last host.
        event.PopFrom(library);
        Thread::Sleep(0.001);
    }
    EXPECT_EQ(0, buses.m_Received.GetInFlight());
    EXPECT_EQ(0, buses.m_SentMessages.GetInFlight());
    EXPECT_EQ(0, buses.m_SentPackets.GetInFlight());
}
