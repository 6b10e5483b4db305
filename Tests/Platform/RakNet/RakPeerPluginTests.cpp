#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/PluginInterface.h"
#include "Tests/Platform/RakNet/RakPeerTestSupport.h"

using namespace RakPeerTest;

namespace
{
// Takes the packets of one id and every offline datagram, and counts them.
class CountingPlugin : public PluginInterface
{
public:
    explicit CountingPlugin(unsigned char id)
        : m_Id(id)
    {
    }
    void Update() override { ++m_Updates; }
    bool OnReceive(Packet* packet) override
    {
        if (packet->length == 0 || packet->data[0] != m_Id)
            return false;
        ++m_Taken;
        return true;
    }
    bool OnOfflineMessage(const Packet& packet) override
    {
        m_Offline.assign(packet.data, packet.data + packet.length);
        return m_TakeOffline;
    }

    unsigned char m_Id;
    int m_Updates = 0;
    int m_Taken = 0;
    bool m_TakeOffline = true;
    std::vector<unsigned char> m_Offline;
};

RakNet::Time s_PluginTestNow = 0;
RakNet::Time PluginTestClock()
{
    return s_PluginTestNow;
}
} // namespace

TEST(RakPeerPluginTest, PluginsSeeTheirPacketsFirstAndOfflineDatagramsAlone)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(server.Started() && client.Started());
    ASSERT_TRUE(ConnectPair(server, client));
    CountingPlugin plugin(200);
    server->AttachPlugin(&plugin);
    server->AttachPlugin(&plugin);
    const char messages[][2] = { { char(200), 1 }, { char(201), 2 } };
    for (const char* message : messages)
        client->Send(message, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.Address(), false);
    ASSERT_TRUE(PumpUntil({ &server, &client }, [&] { return server.Got(201); }));
    EXPECT_EQ(plugin.m_Taken, 1);
    EXPECT_FALSE(server.Got(200));
    EXPECT_GT(plugin.m_Updates, 0);

    // Offline: only plugins hear of it, and nothing reaches the application either way.
    const unsigned char offline[] = { 66, 9 };
    for (bool take : { true, false })
    {
        plugin.m_Offline.clear();
        plugin.m_TakeOffline = take;
        ASSERT_TRUE(client->SendOffline(server.Address(), offline, sizeof(offline)));
        ASSERT_TRUE(PumpUntil({ &server }, [&] { return !plugin.m_Offline.empty(); }));
        EXPECT_EQ(plugin.m_Offline, std::vector<unsigned char>(offline, offline + 2));
        EXPECT_FALSE(server.Got(66));
    }
    EXPECT_FALSE(client->SendOffline(server.Address(), offline, 0));

    // A plugin that goes takes itself off its peer.
    {
        CountingPlugin passing(201);
        server->AttachPlugin(&passing);
        EXPECT_EQ(passing.GetPeer(), &*server);
    }
    server->DetachPlugin(&plugin);
    EXPECT_EQ(plugin.GetPeer(), nullptr);
    client->Send(messages[0], 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.Address(), false);
    ASSERT_TRUE(PumpUntil({ &server, &client }, [&] { return server.Got(200); }));
}

TEST(RakPeerPluginTest, PunchthroughProbesCountOnlyFromTheAnnouncedEnd)
{
    LoopbackPeer facilitator;
    LoopbackPeer end;
    LoopbackPeer stranger;
    ASSERT_TRUE(facilitator.Started() && end.Started() && stranger.Started());
    ASSERT_TRUE(ConnectPair(facilitator, end));
    NatPunchthroughClient client;
    end->AttachPlugin(&client);

    // An announcement from anyone but a connection is dropped.
    RakNet::BitStream announcement;
    announcement.Write(static_cast<unsigned char>(ID_NAT_CONNECT_AT_TIME));
    stranger.Address().Write(announcement);
    announcement.Write(static_cast<uint64_t>(5));
    announcement.Write(true);
    stranger->SendOffline(end.Address(), announcement.GetData(), announcement.GetNumberOfBytesUsed());
    RakNet::BitStream& fromFacilitator = announcement;
    facilitator->Send(&fromFacilitator, HIGH_PRIORITY, RELIABLE_ORDERED, 0, end.Address(), false);
    ASSERT_TRUE(PumpUntil({ &facilitator, &end }, [&] { return client.GetAttemptCount() == 1; }));

    // A probe of the right address with another GUID does nothing; the right one succeeds.
    const auto probe = [&](uint64_t guid)
    {
        RakNet::BitStream message;
        message.Write(static_cast<unsigned char>(ID_NAT_PUNCH_PROBE));
        message.Write(guid);
        message.Write(false);
        stranger->SendOffline(end.Address(), message.GetData(), message.GetNumberOfBytesUsed());
    };
    probe(6);
    PumpUntil(
        { &end, &stranger }, [] { return false; }, 50);
    EXPECT_FALSE(end.Got(ID_NAT_PUNCHTHROUGH_SUCCEEDED));
    probe(5);
    ASSERT_TRUE(PumpUntil({ &end, &stranger }, [&] { return end.Got(ID_NAT_PUNCHTHROUGH_SUCCEEDED); }));
    const Received success = end.WithId(ID_NAT_PUNCHTHROUGH_SUCCEEDED)[0];
    EXPECT_EQ(success.data, (std::vector<unsigned char> { ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1 }));
    EXPECT_EQ(success.sender, stranger.Address());
    EXPECT_EQ(success.guid.g, 5u);

    // An end that never answers: the attempt fails after five seconds, with the asking bit set.
    facilitator->Send(&fromFacilitator, HIGH_PRIORITY, RELIABLE_ORDERED, 0, end.Address(), false);
    ASSERT_TRUE(PumpUntil({ &facilitator, &end }, [&] { return client.GetAttemptCount() == 1; }));
    s_PluginTestNow = RakNet::GetTime() + 5001;
    RakNet::SetTimeSource(&PluginTestClock);
    end.Pump();
    RakNet::SetTimeSource(nullptr);
    ASSERT_TRUE(end.Got(ID_NAT_PUNCHTHROUGH_FAILED));
    EXPECT_EQ(end.WithId(ID_NAT_PUNCHTHROUGH_FAILED)[0].data, (std::vector<unsigned char> { 73, 0x80 }));
    EXPECT_EQ(client.GetAttemptCount(), 0u);

    // A peer shut down mid-attempt drops it without a late report.
    facilitator->Send(&fromFacilitator, HIGH_PRIORITY, RELIABLE_ORDERED, 0, end.Address(), false);
    ASSERT_TRUE(PumpUntil({ &facilitator, &end }, [&] { return client.GetAttemptCount() == 1; }));
    end->Shutdown(0);
    end.Pump();
    EXPECT_EQ(client.GetAttemptCount(), 0u);
}
