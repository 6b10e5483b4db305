#include "Tests/Platform/RakNet/RakPeerTestSupport.h"

#include "Platform/RakNet/BitStream.h"
#include "Runtime/Core/Network/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace
{
using namespace RakPeerTest;

unsigned short BoundPort(int descriptor)
{
    sockaddr_in address = {};
    socklen_t length = sizeof(address);
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}
} // namespace

TEST(RakPeerConnectionTest, APeerThatKnowsThePasswordIsAcceptedOnBothSides)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(server.Started() && client.Started());
    server->SetIncomingPassword("secret", 6);
    ASSERT_TRUE(ConnectPair(server, client, "secret"));

    const Received accepted = client.WithId(ID_CONNECTION_REQUEST_ACCEPTED)[0];
    EXPECT_EQ(accepted.sender, server.Address());
    EXPECT_EQ(accepted.guid, server->GetMyGUID());
    const Received incoming = server.WithId(ID_NEW_INCOMING_CONNECTION)[0];
    EXPECT_EQ(incoming.sender, client.Address());
    EXPECT_EQ(incoming.guid, client->GetMyGUID());
    EXPECT_EQ(server->NumberOfConnections(), 1);
    EXPECT_EQ(client->GetExternalID(server.Address()), client.Address());
    EXPECT_EQ(client->GetGuidFromSystemAddress(server.Address()), server->GetMyGUID());
    EXPECT_EQ(server->GetSystemAddressFromGuid(client->GetMyGUID()), client.Address());
    // A second connect to the same peer is refused at once.
    EXPECT_FALSE(client->Connect("127.0.0.1", server.Port(), "secret", 6));

    char password[16] = {};
    int length = sizeof(password);
    server->GetIncomingPassword(password, &length);
    EXPECT_EQ(std::string(password, static_cast<size_t>(length)), "secret");
}

TEST(RakPeerConnectionTest, RefusedAndUnansweredConnectsEndWithTheirEvent)
{
    struct Case
    {
        const char* name;
        const char* serverPassword;
        const char* clientPassword;
        unsigned short maxIncoming;
        bool listening;
        unsigned char expected;
    };
    const Case cases[] = {
        { "wrong password", "secret", "guess", 4, true, ID_INVALID_PASSWORD },
        { "password missing", "secret", nullptr, 4, true, ID_INVALID_PASSWORD },
        { "password not wanted", nullptr, "extra", 4, true, ID_INVALID_PASSWORD },
        { "no free slot", nullptr, nullptr, 0, true, ID_NO_FREE_INCOMING_CONNECTIONS },
        { "nobody there", nullptr, nullptr, 4, false, ID_CONNECTION_ATTEMPT_FAILED },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        LoopbackPeer server(4, row.maxIncoming);
        LoopbackPeer client;
        if (row.serverPassword != nullptr)
            server->SetIncomingPassword(row.serverPassword, static_cast<int>(strlen(row.serverPassword)));
        // Nobody answers on a port a silent socket holds. A port let go of instead could be taken
        // by a peer of another test process before the connect reaches it.
        int family = 0;
        UdpSocket silent(row.listening ? -1 : CreateUdpSocket("127.0.0.1", 0, &family), family);
        const unsigned short port = row.listening ? server.Port() : BoundPort(silent.GetDescriptor());
        ASSERT_NE(port, 0);
        const int length = row.clientPassword != nullptr ? static_cast<int>(strlen(row.clientPassword)) : 0;
        ASSERT_TRUE(client->Connect("127.0.0.1", port, row.clientPassword, length, 0, 3, 20));
        ASSERT_TRUE(PumpUntil({ &server, &client }, [&] { return client.Got(row.expected); }));
        EXPECT_EQ(client->NumberOfConnections(), 0);
        EXPECT_EQ(server->NumberOfConnections(), 0);
        EXPECT_FALSE(server.Got(ID_NEW_INCOMING_CONNECTION));
        EXPECT_EQ(client.All().size(), 1u);
    }
}

TEST(RakPeerConnectionTest, GoodbyesAndSilenceEndConnections)
{
    {
        LoopbackPeer server;
        LoopbackPeer client;
        ASSERT_TRUE(ConnectPair(server, client));
        client->CloseConnection(server.Address(), true);
        EXPECT_EQ(client->NumberOfConnections(), 0);
        ASSERT_TRUE(PumpUntil({ &server }, [&] { return server.Got(ID_DISCONNECTION_NOTIFICATION); }));
        EXPECT_EQ(server.WithId(ID_DISCONNECTION_NOTIFICATION)[0].sender, client.Address());
        EXPECT_EQ(server->NumberOfConnections(), 0);
    }
    {
        LoopbackPeer server;
        LoopbackPeer client;
        ASSERT_TRUE(ConnectPair(server, client));
        server->Shutdown(100);
        ASSERT_TRUE(PumpUntil({ &client }, [&] { return client.Got(ID_DISCONNECTION_NOTIFICATION); }));
    }
    {
        LoopbackPeer server;
        LoopbackPeer client;
        ASSERT_TRUE(ConnectPair(server, client));
        client->SetTimeoutTime(150, UNASSIGNED_SYSTEM_ADDRESS);
        const SystemAddress serverAddress = server.Address();
        // Gone without a word: only the silence tells.
        server->Shutdown(0);
        ASSERT_TRUE(PumpUntil({ &client }, [&] { return client.Got(ID_CONNECTION_LOST); }));
        EXPECT_EQ(client.WithId(ID_CONNECTION_LOST)[0].sender, serverAddress);
        EXPECT_EQ(client->NumberOfConnections(), 0);
    }
}

TEST(RakPeerConnectionTest, AnUnconnectedPingIsAnsweredWithItsTime)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(client->Ping("127.0.0.1", server.Port(), false));
    ASSERT_TRUE(PumpUntil({ &server, &client }, [&] { return client.Got(ID_PONG); }));
    const Received pong = client.WithId(ID_PONG)[0];
    EXPECT_EQ(pong.sender, server.Address());
    EXPECT_EQ(pong.guid, server->GetMyGUID());
    ASSERT_EQ(pong.data.size(), 9u);
    EXPECT_TRUE(server.All().empty());

    LoopbackPeer full(4, 0);
    ASSERT_TRUE(client->Ping("127.0.0.1", full.Port(), true));
    EXPECT_FALSE(PumpUntil(
        { &full, &client }, [&] { return client.WithId(ID_PONG).size() > 1; }, 100));
}

TEST(RakPeerConnectionTest, StrayAndMalformedDatagramsChangeNothing)
{
    LoopbackPeer server;
    LoopbackPeer client;
    ASSERT_TRUE(ConnectPair(server, client));
    server.All().clear();

    int family = 0;
    const int descriptor = CreateUdpSocket("127.0.0.1", 0, &family);
    ASSERT_NE(descriptor, -1);
    UdpSocket stranger(descriptor, family);
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(server.Port());
    const std::vector<std::vector<unsigned char>> datagrams = {
        { 0x10, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'x' }, // data from no connection
        { 0x12 }, // a goodbye from no connection
        { 0x01, 'V', 'R' }, // a short open request
        { 0x01, 0x56, 0x52, 0x4B, 0x4E, 9, 0, 0, 0, 0, 0, 0, 0, 1 }, // unknown protocol version
        { 0x03, 1, 2, 3 }, // a short proof
        { 0x03, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 0, 0 }, // a proof without a challenge
        { 0x04, 1 }, // an acceptance nobody asked for
        { 0x20 }, // a ping without its time
        { 0xFF, 0xFF },
    };
    for (const std::vector<unsigned char>& datagram : datagrams)
        ASSERT_TRUE(stranger.Send(
            datagram.data(), datagram.size(), reinterpret_cast<const sockaddr*>(&target), sizeof(target)));
    PumpUntil(
        { &server, &client }, [] { return false; }, 100);
    EXPECT_TRUE(server.All().empty());
    EXPECT_EQ(server->NumberOfConnections(), 1);
}
