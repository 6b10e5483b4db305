#include "Runtime/Core/Network/MulticastSocket.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <unistd.h>

TEST(UdpSocketTest, BindingABoundPortFailsWithTheFixedMessage)
{
    int family = 0;
    const int first = CreateUdpSocket("127.0.0.1", 0, &family);
    ASSERT_GE(first, 0);
    EXPECT_EQ(AF_INET, family);
    const uint16_t port = GetSocketPort(first);
    ConsoleCapture console;
    EXPECT_EQ(-1, CreateUdpSocket("127.0.0.1", port, &family));
    EXPECT_TRUE(console.Logged("Socket: bind failed, error: Only one usage of each socket address (protocol/network "
                               "address/port) is normally permitted."));
    close(first);
}

TEST(UdpSocketTest, AnIPv4TextForAnIPv6SocketBecomesTheMappedAddress)
{
    sockaddr_storage address;
    const int length
        = PrepareUDPAddress("127.0.0.1", 4000, reinterpret_cast<sockaddr*>(&address), sizeof(address), AF_INET6);
    ASSERT_EQ(static_cast<int>(sizeof(sockaddr_in6)), length);
    const sockaddr_in6& inet6 = reinterpret_cast<const sockaddr_in6&>(address);
    char text[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, &inet6.sin6_addr, text, sizeof(text));
    EXPECT_STREQ("::ffff:127.0.0.1", text);
    EXPECT_EQ(4000, ntohs(inet6.sin6_port));
}

TEST(UdpSocketTest, NamesAndUnknownFamiliesAreRefused)
{
    ConsoleCapture console;
    sockaddr_storage address;
    EXPECT_EQ(-1, PrepareUDPAddress("localhost", 80, reinterpret_cast<sockaddr*>(&address), sizeof(address), AF_INET));
    EXPECT_TRUE(console.Logged("getaddrinfo: "));
    console.Clear();
    EXPECT_EQ(-1, PrepareUDPAddress("127.0.0.1", 80, reinterpret_cast<sockaddr*>(&address), sizeof(address), AF_UNIX));
    EXPECT_TRUE(console.Logged("invalid address {127.0.0.1} or port {80}"));
    EXPECT_EQ(-1, PrepareUDPAddress(nullptr, 80, reinterpret_cast<sockaddr*>(&address), sizeof(address), AF_INET));
}

TEST(UdpSocketTest, AnEmptySocketReadsNothingWithoutALogAndADatagramArrivesWhole)
{
    int family = 0;
    UdpSocket receiver(CreateUdpSocket("127.0.0.1", 0, &family), family);
    UdpSocket sender(CreateUdpSocket("127.0.0.1", 0, &family), family);
    ConsoleCapture console;
    uint8_t buffer[64];
    sockaddr_storage from;
    uint32_t length = sizeof(from);
    EXPECT_EQ(0, receiver.Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &length));
    EXPECT_TRUE(console.Logged(kNothingLogged));

    sockaddr_storage to;
    const int toLength = PrepareUDPAddress(
        "127.0.0.1", GetSocketPort(receiver.GetDescriptor()), reinterpret_cast<sockaddr*>(&to), sizeof(to), AF_INET);
    ASSERT_GT(toLength, 0);
    EXPECT_TRUE(sender.Send("hello", 5, reinterpret_cast<sockaddr*>(&to), static_cast<uint32_t>(toLength)));
    ASSERT_TRUE(receiver.WaitForAvailableRecvData(1000));
    length = sizeof(from);
    EXPECT_EQ(5, receiver.Recv(buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), &length));
    char text[64];
    ConvertAddressToString(reinterpret_cast<sockaddr*>(&from), length, text, sizeof(text));
    EXPECT_EQ("127.0.0.1:" + std::to_string(GetSocketPort(sender.GetDescriptor())), std::string(text));
    int port = 0;
    char host[64];
    EXPECT_EQ(GetSocketPort(sender.GetDescriptor()),
        ExtractAddress(reinterpret_cast<sockaddr*>(&from), length, host, sizeof(host), &port));
    EXPECT_STREQ("127.0.0.1", host);
}

TEST(UdpSocketTest, TheIdentifierIsTheChecksumOfAddressAndPort)
{
    sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_port = htons(80);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    sockaddr_in b = a;
    b.sin_port = htons(81);
    EXPECT_NE(0u, ComputeIdentifier(reinterpret_cast<sockaddr*>(&a)));
    EXPECT_NE(ComputeIdentifier(reinterpret_cast<sockaddr*>(&a)), ComputeIdentifier(reinterpret_cast<sockaddr*>(&b)));
    EXPECT_EQ(0u, ComputeIdentifier(nullptr));
}

TEST(UdpSocketTest, ThisPlatformListsNoBroadcastAddresses)
{
    uint32_t addresses[16];
    EXPECT_EQ(-1, GetHostBroadcastAddresses(addresses, 16));
}

TEST(UdpSocketTest, OpenRefusesATextThatIsNoAddress)
{
    ConsoleCapture console;
    UdpSocket socket;
    EXPECT_FALSE(socket.Open("not-an-ip", 0));
    EXPECT_TRUE(console.Logged("Wrong ip address {not-an-ip}"));
    UdpSocket bound;
    EXPECT_TRUE(bound.Open("127.0.0.1", 0));
}

TEST(ServerSocketTest, AConnectedPairMeetsOnLoopback)
{
    ServerSocket server(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_TRUE(server.StartListening("127.0.0.1", 0, true));
    ConsoleCapture console;
    EXPECT_FALSE(server.StartListening("127.0.0.1", 0, true));
    EXPECT_TRUE(console.Logged("already listening"));
    const int port = server.GetPort();
    ASSERT_GT(port, 0);
    const int client = Socket::Connect("127.0.0.1", static_cast<uint16_t>(port), 1000, false);
    ASSERT_GE(client, 0);
    sockaddr_storage address;
    uint32_t length = sizeof(address);
    const int accepted = server.Accept(reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(3, write(client, "abc", 3));
    char text[4] = {};
    EXPECT_EQ(3, read(accepted, text, 3));
    EXPECT_STREQ("abc", text);
    close(accepted);
    close(client);
}
