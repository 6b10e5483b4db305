#include "Modules/Networking/NetworkMessages.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Networking/NetworkServicesTestSupport.h"

using namespace NetworkTestSupport;
using namespace NetworkServiceFakes;

namespace
{
class NatPunchthroughTest : public NetworkServicesFixture
{
protected:
    void SetUp() override
    {
        NetworkServicesFixture::SetUp();
        ASSERT_TRUE(m_Facilitator.Start());
        m_Server->SetFacilitatorAddress(m_Facilitator.GetAddress());
        m_Client->SetFacilitatorAddress(m_Facilitator.GetAddress());
    }

    FakeFacilitator m_Facilitator;
};

class ProxyServiceTest : public NetworkServicesFixture
{
};
} // namespace

TEST_F(NatPunchthroughTest, AClientReachesTheServerOfAGuidWithItsPassword)
{
    m_Server->SetIncomingPassword("secret");
    ASSERT_EQ(m_Server->InitializeServer(4, 0, true), 0);
    EXPECT_TRUE(m_Server->GetUseNat());
    ASSERT_TRUE(PumpAll({ m_Server }, { &m_Facilitator },
        [&] { return m_Facilitator.CountReceived(ID_NEW_INCOMING_CONNECTION) == 1; }));

    const RakNetGUID serverGuid = m_Server->GetPeer()->GetMyGUID();
    ASSERT_EQ(m_Client->Connect(serverGuid, 0, "secret"), 0);
    EXPECT_EQ(m_Client->GetNATTarget(), serverGuid);
    ASSERT_TRUE(PumpAll(
        { m_Server, m_Client }, { &m_Facilitator }, [&] { return m_Client->IsClient(); }, 4000));
    EXPECT_EQ(m_Client->GetServerAddress().port, m_Server->GetPort());
    EXPECT_EQ(CountMessages("OnConnectedToServer", 1), 1);
    EXPECT_EQ(CountMessages("OnPlayerConnected", 1), 1);
    EXPECT_EQ(m_Server->GetConnectionCount(), 1);
}

TEST_F(NatPunchthroughTest, AGuidTheFacilitatorDoesNotKnowFailsTheConnect)
{
    RakNetGUID unknown;
    unknown.g = 424242;
    ConsoleCapture capture;
    ASSERT_EQ(m_Client->Connect(unknown, 0, ""), 0);
    ASSERT_TRUE(PumpAll({ m_Client }, { &m_Facilitator },
        [&] { return CountMessages("OnFailedToConnect", ID_NAT_TARGET_NOT_CONNECTED) == 1; }));
    EXPECT_TRUE(capture.Contains("NAT target 424242 not connected to NAT facilitator")) << capture.Get();
    // Only the facilitator speaks of targets.
    s_Messages.clear();
    Deliver(m_Client, { ID_NAT_TARGET_NOT_CONNECTED, 0, 0, 0, 0, 0, 0, 0, 1 }, LoopbackAddress(9));
    EXPECT_EQ(CountMessages("OnFailedToConnect", ID_NAT_TARGET_NOT_CONNECTED), 0);
}

TEST_F(NatPunchthroughTest, PunchthroughResultsReachScripts)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        bool fromFacilitator;
        const char* logged;
        int failure;
    };
    const Case cases[] = {
        { { ID_NAT_CONNECTION_TO_TARGET_LOST, 0, 0, 0, 0, 0, 0, 0, 7 }, true, "Connection to target 7 lost", 71 },
        { { ID_NAT_PUNCHTHROUGH_FAILED, 0x80 }, false, "Initiating NAT punchthrough attempt to target", 73 },
        { { ID_NAT_PUNCHTHROUGH_FAILED, 0x00 }, false, "Receiving NAT punchthrough attempt from target", -1 },
        // Too short to say anything: dropped.
        { { ID_NAT_CONNECTION_TO_TARGET_LOST, 1 }, true, nullptr, -1 },
        { { ID_NAT_PUNCHTHROUGH_SUCCEEDED }, false, nullptr, -1 },
    };
    for (const Case& row : cases)
    {
        s_Messages.clear();
        ConsoleCapture capture;
        Deliver(m_Client, row.bytes, row.fromFacilitator ? m_Facilitator.GetAddress() : LoopbackAddress(9));
        if (row.logged != nullptr)
        {
            EXPECT_TRUE(capture.Contains(row.logged)) << capture.Get();
        }
        EXPECT_EQ(s_Messages.size(), row.failure == -1 ? 0u : 1u);
        if (row.failure != -1)
        {
            EXPECT_EQ(CountMessages("OnFailedToConnect", row.failure), 1);
        }
    }
}

TEST_F(NatPunchthroughTest, WithoutAFacilitatorHostTheConnectFails)
{
    m_Client->SetFacilitatorAddress(UnresolvedServiceAddress(kFacilitatorPort));
    RakNetGUID server;
    server.g = 1;
    ConsoleCapture capture;
    EXPECT_EQ(m_Client->Connect(server, 0, ""), -2);
    EXPECT_TRUE(capture.Contains("Cannot resolve facilitator address")) << capture.Get();
    EXPECT_TRUE(capture.Contains("Failed to connect to NAT facilitator at"));
}

TEST_F(ProxyServiceTest, AProxyAnnouncesTheServerByItsRelayPort)
{
    FakeProxy proxy;
    ASSERT_TRUE(proxy.Start());
    m_Server->SetUseProxy(true);
    m_Server->SetProxyAddress(proxy.GetAddress());
    for (uint16_t port : { uint16_t(0), uint16_t(41000) })
    {
        SCOPED_TRACE(port);
        proxy.m_RelayPort = port;
        s_Messages.clear();
        ASSERT_EQ(m_Server->InitializeServer(4, 0, false), 0);
        const int expected = port != 0 ? -2 : -1;
        ASSERT_TRUE(
            PumpAll({ m_Server }, { &proxy }, [&] { return CountMessages("OnServerInitialized", expected) == 1; }));
        EXPECT_EQ(m_Server->GetPort(-2), port != 0 ? port : 0);
    }
    m_Server->SetUseProxy(false);
}

TEST_F(NatPunchthroughTest, AMovedFacilitatorIsReconnectedAndTheOldOnesGoodbyeIgnored)
{
    ASSERT_EQ(m_Server->InitializeServer(4, 0, true), 0);
    ASSERT_TRUE(PumpAll({ m_Server }, { &m_Facilitator },
        [&] { return m_Server->GetPeer()->IsConnected(m_Facilitator.GetAddress()); }));
    FakeFacilitator moved;
    ASSERT_TRUE(moved.Start());
    m_Server->SwapFacilitatorID(moved.GetAddress());
    EXPECT_FALSE(m_Server->GetPeer()->IsConnected(m_Facilitator.GetAddress()));
    ASSERT_TRUE(PumpAll({ m_Server }, { &m_Facilitator, &moved },
        [&] { return moved.CountReceived(ID_NEW_INCOMING_CONNECTION) == 1; }));
    m_Server->SetDebugLevel(1);
    ConsoleCapture capture;
    Deliver(m_Server, { ID_DISCONNECTION_NOTIFICATION }, m_Facilitator.GetAddress());
    EXPECT_FALSE(capture.Contains("A client has disconnected")) << capture.Get();
    EXPECT_EQ(m_Server->GetFacilitatorAddress(false), moved.GetAddress());
}
