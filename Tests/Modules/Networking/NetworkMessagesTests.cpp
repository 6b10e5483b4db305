#include "Modules/Networking/NetworkMessages.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
SystemAddress AddressOf(const char* host, unsigned short port)
{
    SystemAddress address;
    address.SetBinaryAddress(host);
    address.port = port;
    return address;
}

std::vector<unsigned char> Relayed(const SystemAddress& client, const std::vector<unsigned char>& inner)
{
    RakNet::BitStream stream;
    stream.Write(static_cast<unsigned char>(MSG_RELAYED_FROM_CLIENT));
    client.Write(stream);
    std::vector<unsigned char> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    return bytes;
}
} // namespace

TEST(NetworkMessagesTest, TheIdIsBehindATimestampOnlyWhenSomethingFollowsIt)
{
    struct Case
    {
        std::vector<unsigned char> bytes;
        unsigned char expected;
    };
    const Case cases[] = {
        { { MSG_CLIENT_INIT, 0, 0 }, MSG_CLIENT_INIT },
        { { ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1 }, ID_TIMESTAMP }, // nine bytes: unhandled as 27
        { { ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, MSG_STATE_UPDATE }, MSG_STATE_UPDATE },
        { {}, 0 },
    };
    for (const Case& row : cases)
        EXPECT_EQ(GetPacketMessageID(row.bytes.data(), row.bytes.size()), row.expected) << row.bytes.size();
}

TEST(NetworkMessagesTest, OnlyTheProxyMayRelayAClientsMessage)
{
    const SystemAddress proxy = AddressOf("127.0.0.1", 10746);
    const SystemAddress client = AddressOf("10.1.2.3", 5000);
    const std::vector<unsigned char> request = Relayed(client, { MSG_REQUEST_CLIENT_INIT, 0, 0, 0, 1, 0, 0, 0, 1 });

    RelayedFromClient relayed;
    ASSERT_TRUE(ReadRelayedFromClient(request.data(), request.size(), proxy, proxy, true, &relayed));
    EXPECT_EQ(relayed.client, client);
    EXPECT_EQ(relayed.innerOffset, 7u);
    EXPECT_EQ(relayed.innerID, MSG_REQUEST_CLIENT_INIT);
    EXPECT_FALSE(relayed.timestamped);

    std::vector<unsigned char> stamped = { ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 9, MSG_STATE_UPDATE };
    const std::vector<unsigned char> update = Relayed(client, stamped);
    ASSERT_TRUE(ReadRelayedFromClient(update.data(), update.size(), proxy, proxy, true, &relayed));
    EXPECT_EQ(relayed.innerID, MSG_STATE_UPDATE);
    EXPECT_TRUE(relayed.timestamped);

    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        SystemAddress sender;
        bool useProxy;
    };
    stamped.pop_back();
    const Case refused[] = {
        { "from a client, not the proxy", request, client, true },
        { "proxy not in use", request, proxy, false },
        { "no inner id", Relayed(client, {}), proxy, true },
        { "a bare timestamp", Relayed(client, stamped), proxy, true },
        { "address cut short", { MSG_RELAYED_FROM_CLIENT, 1, 2, 3 }, proxy, true },
    };
    for (const Case& row : refused)
    {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(
            ReadRelayedFromClient(row.bytes.data(), row.bytes.size(), row.sender, proxy, row.useProxy, &relayed));
    }
}
