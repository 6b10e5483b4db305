#include "Tests/Modules/Networking/NetworkManagerTestSupport.h"

#include "Modules/Networking/NetworkMessages.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace NetworkTestSupport;
class NetworkManagerTest : public NetworkManagerFixture
{
};
} // namespace

TEST_F(NetworkManagerTest, AClientJoinsAServerAndGetsItsPlayerIdAndViewIdBatches)
{
    m_Server->SetDebugLevel(1);
    ConsoleCapture console;
    ASSERT_TRUE(StartServer());
    EXPECT_TRUE(console.Contains("Running as server. Player ID is 0."));
    EXPECT_TRUE(m_Server->IsServer());
    EXPECT_EQ(m_Server->GetPlayerID(), 0);
    EXPECT_EQ(CountMessages("OnServerInitialized", 0), 1);
    EXPECT_NE(m_Server->GetPort(), 0);
    EXPECT_EQ(m_Server->GetIPAddress(), "127.0.0.1");

    ASSERT_TRUE(ConnectClient(m_Client));
    EXPECT_EQ(m_Client->GetPlayerID(), 1);
    EXPECT_EQ(CountMessages("OnConnectedToServer", 1), 1);
    EXPECT_EQ(CountMessages("OnPlayerConnected", 1), 1);
    // The default minimum of 100 ids takes two batches of 50: the server kept batch 0.
    const auto& batches = m_Client->GetViewIDAllocator().GetAvailableBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].first, 50u);
    EXPECT_EQ(batches[1].first, 100u);
    EXPECT_EQ(m_Client->GetViewIDAllocator().GetBatchSize(), 50);
    EXPECT_TRUE(console.Contains("Sent initalization to player 1"));

    ASSERT_EQ(m_Server->GetConnectionCount(), 1);
    int connections[1] = { -1 };
    EXPECT_EQ(m_Server->GetConnections(connections), 1);
    EXPECT_EQ(connections[0], 1);
    const SystemAddress clientAddress = LoopbackAddress(static_cast<unsigned short>(m_Client->GetPort()));
    EXPECT_EQ(m_Server->GetIndexFromSystemAddress(clientAddress), 1);
    EXPECT_EQ(m_Server->GetIPAddress(1), "127.0.0.1");
    EXPECT_EQ(m_Server->GetPort(1), m_Client->GetPort());
    EXPECT_EQ(m_Server->GetGUID(1), m_Client->GetGUID());
    EXPECT_EQ(m_Server->GetGUID(7), "0");
    // Without a proxy, player -2 is looked up like any other and is not there.
    EXPECT_EQ(m_Server->GetPort(-2), 0);
    ASSERT_EQ(m_Client->GetConnectionCount(), 1);
    EXPECT_EQ(
        m_Client->GetPlayerEntry(0)->playerAddress, LoopbackAddress(static_cast<unsigned short>(m_Server->GetPort())));

    // The client leaves: the server hears of it and frees the player.
    m_Client->Disconnect(200, true);
    EXPECT_EQ(CountMessages("OnDisconnectedFromServer", ID_DISCONNECTION_NOTIFICATION), 1);
    EXPECT_TRUE(Pump({ m_Server }, [&] { return m_Server->GetConnectionCount() == 0; }));
    EXPECT_EQ(CountMessages("OnPlayerDisconnected", 1), 1);
}

TEST_F(NetworkManagerTest, AFreedInitIndexIsReusedLowestFirst)
{
    ASSERT_TRUE(StartServer());
    for (int index = 0; index < 2; ++index)
    {
        m_Extra.push_back(MakeManager());
        ASSERT_TRUE(ConnectClient(m_Extra.back()));
    }
    ASSERT_TRUE(ConnectClient(m_Client));
    ASSERT_EQ(m_Server->GetConnectionCount(), 3);
    EXPECT_EQ(m_Server->GetPlayerEntry(m_Extra[1]->GetPlayerID())->initIndex, 1);
    m_Extra[1]->Disconnect(200, true);
    ASSERT_TRUE(Pump({ m_Server }, [&] { return m_Server->GetConnectionCount() == 2; }));
    m_Extra.push_back(MakeManager());
    ASSERT_TRUE(ConnectClient(m_Extra.back()));
    EXPECT_EQ(m_Extra.back()->GetPlayerID(), 4);
    EXPECT_EQ(m_Server->GetPlayerEntry(4)->initIndex, 1);
}

TEST_F(NetworkManagerTest, FailedConnectsReachTheScriptsWithTheirReason)
{
    ASSERT_TRUE(StartServer());
    m_Server->SetIncomingPassword("secret");
    EXPECT_TRUE(m_Server->IsPasswordProtected());
    EXPECT_EQ(m_Server->GetIncomingPassword(), "secret");
    ConsoleCapture console;
    ASSERT_EQ(m_Client->Connect("127.0.0.1", m_Server->GetPort(), 0, "wrong"), 0);
    EXPECT_TRUE(Pump({ m_Server, m_Client }, [&] { return CountMessages("OnFailedToConnect", 23) == 1; }));
    EXPECT_TRUE(console.Contains("The remote system is using a password and has refused our connection because we "
                                 "did not set the correct password."));
    EXPECT_FALSE(m_Client->IsClient());
    EXPECT_EQ(m_Server->GetConnectionCount(), 0);

    ASSERT_TRUE(ConnectClient(m_Client, "secret"));
}

TEST_F(NetworkManagerTest, ConnectCallsReportTheirResult)
{
    ConsoleCapture console;
    EXPECT_EQ(m_Client->Connect(std::vector<std::string>(), 25000, 0, ""), -4);
    EXPECT_TRUE(console.Contains("Empty host IP list given in Connect\n"));
    // A list of one address is the single connect: a port of 0 is refused by the layer.
    EXPECT_EQ(m_Client->Connect(std::vector<std::string> { "127.0.0.1" }, 0, 0, ""), -3);
    EXPECT_TRUE(console.Contains("Failed to connect. This is caused by an incorrect parameters"));
    // A second server on a port in use cannot start.
    ASSERT_TRUE(StartServer());
    EXPECT_EQ(m_Client->InitializeServer(4, m_Server->GetPort(), false), -2);
    EXPECT_TRUE(console.Contains("Failed to initialize network interface. Is the listen port already in use?"));
}

TEST_F(NetworkManagerTest, UnknownMessagesAndRelaysFromStrangersChangeNothing)
{
    ASSERT_TRUE(StartServer());
    const SystemAddress stranger = LoopbackAddress(40000);
    ConsoleCapture console;
    // A 9-byte packet starting with the timestamp byte is dispatched by that byte.
    Deliver(m_Server, { ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1 }, stranger);
    EXPECT_TRUE(console.Contains("Unhandled message 27 from 127.0.0.1:40000"));

    // A relayed initialisation from someone who is not the proxy in use registers nobody.
    RakNet::BitStream relayed;
    relayed.Write(static_cast<unsigned char>(MSG_RELAYED_FROM_CLIENT));
    LoopbackAddress(40001).Write(relayed);
    relayed.Write(static_cast<unsigned char>(MSG_REQUEST_CLIENT_INIT));
    relayed.Write(static_cast<int32_t>(1));
    relayed.Write(static_cast<int32_t>(1));
    Deliver(m_Server, std::vector<unsigned char>(relayed.GetData(), relayed.GetData() + relayed.GetNumberOfBytesUsed()),
        stranger);
    EXPECT_TRUE(console.Contains("did not come from the proxy in use"));
    EXPECT_EQ(m_Server->GetConnectionCount(), 0);
    EXPECT_EQ(CountMessages("OnPlayerConnected", 1), 0);

    // A client initialisation from a peer the client is not connected to is ignored.
    RakNet::BitStream init;
    init.Write(static_cast<unsigned char>(MSG_CLIENT_INIT));
    for (int32_t value : { 1, 0, 5, 50, 1, 3 })
        init.Write(value);
    Deliver(
        m_Client, std::vector<unsigned char>(init.GetData(), init.GetData() + init.GetNumberOfBytesUsed()), stranger);
    EXPECT_FALSE(m_Client->IsClient());
}

TEST_F(NetworkManagerTest, AMalformedClientInitializationIsRefused)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(ConnectClient(m_Client));
    // Disconnected again but still connected at the layer, as when the answer arrives.
    m_Client->ClientConnectionDisconnected(ID_CONNECTION_LOST);
    const SystemAddress server = LoopbackAddress(static_cast<unsigned short>(m_Server->GetPort()));
    struct Case
    {
        const char* what;
        int32_t batchSize;
        int32_t batchCount;
    };
    const Case cases[] = {
        { "no batch size", 0, 1 },
        { "a negative count", 50, -1 },
        { "more batches than the message holds", 50, 1000000 },
    };
    for (const Case& c : cases)
    {
        RakNet::BitStream init;
        init.Write(static_cast<unsigned char>(MSG_CLIENT_INIT));
        for (int32_t value : { 1, 0, 5, c.batchSize, c.batchCount, 3 })
            init.Write(value);
        ConsoleCapture console;
        Deliver(
            m_Client, std::vector<unsigned char>(init.GetData(), init.GetData() + init.GetNumberOfBytesUsed()), server);
        EXPECT_TRUE(console.Logged("Malformed client initialization")) << c.what;
        EXPECT_FALSE(m_Client->IsClient()) << c.what;
    }
}

TEST_F(NetworkManagerTest, GroupsGateSendingAndReceiving)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(ConnectClient(m_Client));
    const SystemAddress client = LoopbackAddress(static_cast<unsigned short>(m_Client->GetPort()));
    ConsoleCapture console;
    m_Server->SetSendingGroupEnabled(32, true);
    EXPECT_TRUE(console.Logged("Groups must be between 0 and 31."));
    EXPECT_FALSE(m_Server->MaySend(32));
    m_Server->SetSendingGroupEnabled(31, false);
    EXPECT_FALSE(m_Server->MaySend(31));
    m_Server->SetSendingGroupEnabled(31, true);
    EXPECT_TRUE(m_Server->MaySend(31));

    m_Server->SetSendingGroupEnabled(1, 3, false);
    EXPECT_FALSE(m_Server->MaySendToPlayer(client, 3));
    EXPECT_TRUE(m_Server->MaySendToPlayer(client, 31));
    EXPECT_FALSE(m_Server->MaySendToPlayer(client, 32));
    m_Server->SetReceivingGroupEnabled(1, 4, false);
    EXPECT_FALSE(m_Server->MayReceiveFromPlayer(client, 4));
    EXPECT_TRUE(m_Server->MayReceiveFromPlayer(client, 5));
    EXPECT_FALSE(m_Server->MayReceiveFromPlayer(LoopbackAddress(40000), 5));

    console.Clear();
    m_Server->SetSendingGroupEnabled(9, 0, true);
    EXPECT_TRUE(console.Logged("SetSendingEnabled failed because the player is not connected."));
    console.Clear();
    m_Server->SetReceivingGroupEnabled(9, 0, true);
    EXPECT_TRUE(console.Logged("SetReceivingEnabled failed because the player is not connected."));
    console.Clear();
    m_Server->CloseConnection(9, true);
    EXPECT_TRUE(console.Logged("Couldn't close connection because the player is not connected."));

    m_Server->CloseConnection(1, true);
    EXPECT_TRUE(Pump({ m_Server, m_Client }, [&] { return !m_Client->IsClient(); }));
    EXPECT_EQ(CountMessages("OnDisconnectedFromServer", ID_DISCONNECTION_NOTIFICATION), 1);
}

TEST_F(NetworkManagerTest, ASecuredServerEncryptsItsConnections)
{
    ASSERT_TRUE(StartServer());
    ConsoleCapture console;
    m_Server->InitializeSecurity();
    EXPECT_TRUE(console.Logged("You may not be connected when initializing security layer."));
    m_Server->Disconnect(0, true);

    m_Server->InitializeSecurity();
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(ConnectClient(m_Client));
    const SystemAddress client = LoopbackAddress(static_cast<unsigned short>(m_Client->GetPort()));
    EXPECT_TRUE(m_Server->GetPeer()->IsConnectionSecure(client));
    // A disconnect that resets the parameters turns security off again.
    m_Server->Disconnect(0, true);
    EXPECT_FALSE(m_Server->GetPeer()->IsSecurityEnabled());
}

TEST_F(NetworkManagerTest, ViewIdsComeFromBatchesTheServerHandsOut)
{
    ASSERT_TRUE(StartServer());
    // The server's reserve of 49 in batch 0 is below the minimum of 100: batches 1 and 2 join it.
    NetworkViewID first = m_Server->AllocateViewID();
    EXPECT_EQ(first.GetIndex(), 1u);
    EXPECT_TRUE(first.IsAllocatedID());
    EXPECT_EQ(m_Server->GetViewIDAllocator().GetBatchCount(), 3u);
    EXPECT_TRUE(m_Server->WasViewIdAllocatedByMe(first));

    ASSERT_TRUE(ConnectClient(m_Client));
    // The client's two batches (3 and 4) hold its minimum: the first id costs no request, the
    // second asks for one batch more.
    const NetworkViewID own = m_Client->AllocateViewID();
    EXPECT_EQ(own.GetIndex(), 150u);
    EXPECT_EQ(m_Client->GetViewIDAllocator().GetRequestedBatches(), 0);
    m_Client->AllocateViewID();
    EXPECT_EQ(m_Client->GetViewIDAllocator().GetRequestedBatches(), 1);
    ASSERT_TRUE(
        Pump({ m_Server, m_Client }, [&] { return m_Client->GetViewIDAllocator().GetRequestedBatches() == 0; }));
    EXPECT_EQ(m_Client->GetViewIDAllocator().GetAvailableBatches().size(), 3u);
    EXPECT_EQ(m_Client->GetViewIDAllocator().GetAvailableBatches().back().first, 250u);

    // Both ends agree on who owns what.
    EXPECT_EQ(m_Server->GetNetworkViewIDOwner(own), 1);
    EXPECT_TRUE(m_Client->WasViewIdAllocatedByMe(own));
    EXPECT_EQ(m_Client->GetNetworkViewIDOwner(first), 0);
    EXPECT_TRUE(m_Server->WasViewIdAllocatedByPlayer(own, 1));
    NetworkViewID past;
    past.SetAllocatedID(5000);
    EXPECT_EQ(m_Server->GetNetworkViewIDOwner(past), -1);
}
