#include "Tests/Platform/RakNet/RakPeerTestSupport.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerSecurity.h"
#include "Runtime/Core/Network/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace RakPeerSecurityTest
{
namespace
{
using namespace RakPeerTest;
using namespace RakPeerSecurity;

// Keys of both ends of one connection, as the handshake leaves them.
struct KeyedPair
{
    SessionKeys connecting;
    SessionKeys accepting;
};

KeyedPair MakeKeyedPair()
{
    KeyPair client;
    KeyPair server;
    EXPECT_TRUE(GenerateKeyPair(client));
    EXPECT_TRUE(GenerateKeyPair(server));
    const unsigned char nonce[32] = { 7 };
    KeyedPair pair;
    EXPECT_TRUE(DeriveSessionKeys(client, server.publicKey, nonce, sizeof(nonce), false, pair.connecting));
    EXPECT_TRUE(DeriveSessionKeys(server, client.publicKey, nonce, sizeof(nonce), true, pair.accepting));
    return pair;
}

std::vector<unsigned char> SealText(SessionKeys& keys, const char* text)
{
    std::vector<unsigned char> sealed;
    EXPECT_TRUE(Seal(keys, 0x30, reinterpret_cast<const unsigned char*>(text), strlen(text), sealed));
    return sealed;
}

// A UDP hop between a client and a server on 127.0.0.1 that can change what it forwards: the
// client connects to the hop's front port, the server sees the hop's back address as the client.
class TamperingHop
{
public:
    explicit TamperingHop(unsigned short serverPort)
        : m_Front(Open())
        , m_Back(Open())
        , m_ServerPort(serverPort)
        , m_ClientKnown(false)
    {
        memset(&m_Client, 0, sizeof(m_Client));
    }
    unsigned short FrontPort() const { return GetSocketPort(m_Front->GetDescriptor()); }
    // Applied to every datagram on its way to the server, before it is sent.
    std::function<void(std::vector<unsigned char>&)> toServer;
    // Sends a datagram to the server from the back address, as the client's address.
    void Inject(const std::vector<unsigned char>& datagram)
    {
        const sockaddr_in server = Loopback(m_ServerPort);
        m_Back->Send(datagram.data(), datagram.size(), reinterpret_cast<const sockaddr*>(&server), sizeof(server));
    }
    void Pump()
    {
        unsigned char buffer[65536];
        sockaddr_in from = {};
        uint32_t fromLength = sizeof(from);
        long received = 0;
        while ((received = m_Front->Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &fromLength)) > 0)
        {
            m_Client = from;
            m_ClientKnown = true;
            std::vector<unsigned char> datagram(buffer, buffer + received);
            if (toServer)
                toServer(datagram);
            Inject(datagram);
            fromLength = sizeof(from);
        }
        fromLength = sizeof(from);
        while ((received = m_Back->Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &fromLength)) > 0)
        {
            if (m_ClientKnown)
                m_Front->Send(buffer, static_cast<size_t>(received), reinterpret_cast<const sockaddr*>(&m_Client),
                    sizeof(m_Client));
            fromLength = sizeof(from);
        }
    }

private:
    static std::unique_ptr<UdpSocket> Open()
    {
        int family = 0;
        const int descriptor = CreateUdpSocket("127.0.0.1", 0, &family);
        EXPECT_NE(descriptor, -1);
        return std::unique_ptr<UdpSocket>(new UdpSocket(descriptor, family));
    }
    static sockaddr_in Loopback(unsigned short port)
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    std::unique_ptr<UdpSocket> m_Front;
    std::unique_ptr<UdpSocket> m_Back;
    unsigned short m_ServerPort;
    sockaddr_in m_Client;
    bool m_ClientKnown;
};

bool PumpWithHop(LoopbackPeer& server, LoopbackPeer& client, TamperingHop& hop, const std::function<bool()>& condition,
    RakNet::TimeMS limit = 2000)
{
    const RakNet::TimeMS start = RakNet::GetTimeMS();
    while (RakNet::GetTimeMS() - start < limit)
    {
        client.Pump();
        hop.Pump();
        server.Pump();
        hop.Pump();
        if (condition())
            return true;
        RakSleep(1);
    }
    return false;
}

bool SendText(LoopbackPeer& from, const SystemAddress& to, const char* text)
{
    // Sized once and copied into: GCC 12's bounds check misreads an insert after the first byte on ARM.
    const size_t length = strlen(text);
    std::vector<unsigned char> message(1 + length, static_cast<unsigned char>(ID_USER_PACKET_ENUM));
    memcpy(message.data() + 1, text, length);
    return from->Send(reinterpret_cast<const char*>(message.data()), static_cast<int>(message.size()), HIGH_PRIORITY,
        RELIABLE_ORDERED, 0, to, false);
}

size_t CountText(LoopbackPeer& peer, const char* text)
{
    size_t count = 0;
    for (const Received& packet : peer.WithId(ID_USER_PACKET_ENUM))
        count += std::string(packet.data.begin() + 1, packet.data.end()) == text ? 1 : 0;
    return count;
}
} // namespace
} // namespace RakPeerSecurityTest

using namespace RakPeerSecurityTest;

TEST(RakPeerSecurityTest, SealedDatagramsOpenOnlyUnchangedAndOnce)
{
    KeyedPair pair = MakeKeyedPair();
    EXPECT_EQ(memcmp(pair.connecting.sendKey, pair.accepting.receiveKey, kKeySize), 0);
    EXPECT_EQ(memcmp(pair.accepting.sendKey, pair.connecting.receiveKey, kKeySize), 0);
    EXPECT_NE(memcmp(pair.connecting.sendKey, pair.connecting.receiveKey, kKeySize), 0);

    const std::vector<unsigned char> sealed = SealText(pair.connecting, "hello");
    ASSERT_EQ(sealed.size(), kSealOverhead + 5);
    EXPECT_EQ(std::string(sealed.begin() + 9, sealed.begin() + 14).find("hello"), std::string::npos);

    // Any changed byte (type, counter, text, tag) fails the tag; so does a shortened datagram.
    for (size_t position : { size_t(0), size_t(8), size_t(10), sealed.size() - 1 })
    {
        std::vector<unsigned char> damaged = sealed;
        damaged[position] ^= 0x01;
        std::vector<unsigned char> plain;
        EXPECT_EQ(Open(pair.accepting, damaged.data(), damaged.size(), plain), kForged) << position;
        EXPECT_TRUE(plain.empty());
    }
    std::vector<unsigned char> plain;
    EXPECT_EQ(Open(pair.accepting, sealed.data(), kSealOverhead - 1, plain), kForged);
    // The sender's own key does not open what it sealed: each direction has its key.
    EXPECT_EQ(Open(pair.connecting, sealed.data(), sealed.size(), plain), kForged);

    ASSERT_EQ(Open(pair.accepting, sealed.data(), sealed.size(), plain), kOpened);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "hello");
    EXPECT_EQ(Open(pair.accepting, sealed.data(), sealed.size(), plain), kReplayed);
}

TEST(RakPeerSecurityTest, LateDatagramsOpenOnceInsideTheWindow)
{
    KeyedPair pair = MakeKeyedPair();
    std::vector<std::vector<unsigned char>> sealed;
    for (int index = 0; index < 70; ++index)
        sealed.push_back(SealText(pair.accepting, "x"));
    std::vector<unsigned char> plain;
    // Counter 70 first, then 69 and 6 (64 behind) late, but 5 (65 behind) too old.
    ASSERT_EQ(Open(pair.connecting, sealed[69].data(), sealed[69].size(), plain), kOpened);
    EXPECT_EQ(Open(pair.connecting, sealed[68].data(), sealed[68].size(), plain), kOpened);
    EXPECT_EQ(Open(pair.connecting, sealed[68].data(), sealed[68].size(), plain), kReplayed);
    EXPECT_EQ(Open(pair.connecting, sealed[5].data(), sealed[5].size(), plain), kOpened);
    EXPECT_EQ(Open(pair.connecting, sealed[4].data(), sealed[4].size(), plain), kReplayed);
}

TEST(RakPeerSecurityTest, AKeyExchangeWithAWeakPublicKeyFails)
{
    KeyPair own;
    ASSERT_TRUE(GenerateKeyPair(own));
    const unsigned char zero[kKeySize] = {};
    const unsigned char nonce[32] = {};
    SessionKeys keys;
    EXPECT_FALSE(DeriveSessionKeys(own, zero, nonce, sizeof(nonce), true, keys));
}

TEST(RakPeerSecurityTest, ASecuredPeerAcceptsOnlyEncryptedConnectionsThatKnowThePassword)
{
    LoopbackPeer server;
    LoopbackPeer client;
    LoopbackPeer stranger;
    // Security is set while the peer is stopped, and only with generated keys.
    EXPECT_FALSE(server->InitializeSecurity());
    server->Shutdown(0);
    EXPECT_FALSE(server->InitializeSecurity("key", nullptr, nullptr, nullptr));
    ASSERT_TRUE(server->InitializeSecurity("", "", "", ""));
    SocketDescriptor descriptor(0, "127.0.0.1");
    ASSERT_TRUE(server->Startup(4, 1, &descriptor, 1));
    server->SetMaximumIncomingConnections(4);
    EXPECT_FALSE(server->DisableSecurity());
    server->SetIncomingPassword("secret", 6);

    ASSERT_TRUE(stranger->Connect("127.0.0.1", server.Port(), "wrong", 5));
    EXPECT_TRUE(PumpUntil({ &server, &stranger }, [&] { return stranger.Got(ID_INVALID_PASSWORD); }));

    ASSERT_TRUE(ConnectPair(server, client, "secret"));
    EXPECT_TRUE(server->IsConnectionSecure(client.Address()));
    EXPECT_TRUE(client->IsConnectionSecure(server.Address()));
    EXPECT_FALSE(client->IsSecurityEnabled());
    ASSERT_TRUE(SendText(client, server.Address(), "to the server"));
    ASSERT_TRUE(SendText(server, client.Address(), "to the client"));
    EXPECT_TRUE(PumpUntil({ &server, &client },
        [&] { return CountText(server, "to the server") == 1 && CountText(client, "to the client") == 1; }));
    EXPECT_GE(client->GetAveragePing(server.Address()), 0);

    server->Shutdown(0);
    EXPECT_TRUE(server->DisableSecurity());
    EXPECT_FALSE(server->IsSecurityEnabled());
}

TEST(RakPeerSecurityTest, ADamagedOrPlainDatagramOnASecuredConnectionIsAModifiedPacket)
{
    LoopbackPeer server;
    LoopbackPeer client;
    server->Shutdown(0);
    ASSERT_TRUE(server->InitializeSecurity());
    SocketDescriptor descriptor(0, "127.0.0.1");
    ASSERT_TRUE(server->Startup(4, 1, &descriptor, 1));
    server->SetMaximumIncomingConnections(4);
    TamperingHop hop(server.Port());
    ASSERT_TRUE(client->Connect("127.0.0.1", hop.FrontPort(), nullptr, 0));
    ASSERT_TRUE(PumpWithHop(server, client, hop,
        [&] { return client.Got(ID_CONNECTION_REQUEST_ACCEPTED) && server.Got(ID_NEW_INCOMING_CONNECTION); }));
    const SystemAddress hopAddress = server.WithId(ID_NEW_INCOMING_CONNECTION)[0].sender;
    const SystemAddress serverSeen = client.WithId(ID_CONNECTION_REQUEST_ACCEPTED)[0].sender;

    // The first sealed datagram gets a changed byte in its sealed text: the tag fails.
    bool damage = true;
    hop.toServer = [&](std::vector<unsigned char>& datagram)
    {
        if (damage && datagram.size() > kSealOverhead && datagram[0] == 0x30)
        {
            datagram[12] ^= 0x40;
            damage = false;
        }
    };
    ASSERT_TRUE(SendText(client, serverSeen, "first"));
    ASSERT_TRUE(PumpWithHop(server, client, hop, [&] { return server.Got(ID_MODIFIED_PACKET); }));
    EXPECT_EQ(server.WithId(ID_MODIFIED_PACKET)[0].sender, hopAddress);
    // The damaged copy is not delivered; the resent one is, once.
    EXPECT_TRUE(PumpWithHop(server, client, hop, [&] { return CountText(server, "first") == 1; }));

    // Plain data from the connection's address was not sealed by the other end.
    const size_t modified = server.WithId(ID_MODIFIED_PACKET).size();
    hop.Inject({ 0x10, 0, 0, 0x7F, 'p', 'l', 'a', 'i', 'n' });
    EXPECT_TRUE(PumpWithHop(server, client, hop, [&] { return server.WithId(ID_MODIFIED_PACKET).size() > modified; }));
    PumpWithHop(
        server, client, hop, [] { return false; }, 100);
    EXPECT_EQ(CountText(server, "plain"), 0u);
    EXPECT_TRUE(server->IsConnected(hopAddress));
    EXPECT_EQ(CountText(server, "first"), 1u);
}
