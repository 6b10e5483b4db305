#include "Modules/Networking/MasterServerInterface.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Platform/RakNet/TableSerializer.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Networking/NetworkServicesTestSupport.h"

#include <cstring>
#include <limits>

using namespace NetworkTestSupport;
using namespace NetworkServiceFakes;
using DataStructures::Table;

namespace
{
class MasterServerInterfaceTest : public NetworkServicesFixture
{
protected:
    void SetUp() override
    {
        NetworkServicesFixture::SetUp();
        ASSERT_TRUE(m_Fake.Start());
        m_MasterServer->SetMasterServerAddress(m_Fake.GetAddress());
    }

    bool StartServerWith(int connections) { return m_Server->InitializeServer(connections, 0, false) == 0; }
    // Registers and waits for the fake to have the given number of row updates.
    bool RegisterAndWait(size_t updates, const char* name = "Arena")
    {
        m_MasterServer->RegisterHost("Shooter", name, "fun");
        return PumpAll({ m_Server }, { &m_Fake }, [&] { return m_Fake.m_Updates.size() >= updates; });
    }
    double Cell(const DatabaseRowUpdate& update, int cell) const { return update.cells[cell].cellValue.i; }
    // Hands the client a master server message as if it had arrived.
    void DeliverToClient(std::vector<unsigned char> bytes)
    {
        Packet packet = PacketOver(bytes, m_Fake.GetAddress());
        m_MasterServer->ProcessPacket(&packet);
    }

    FakeMasterServer m_Fake;
};

std::vector<Table::Cell> HostRow(const char* name, const std::vector<char>& ip, double port, const char* comment)
{
    std::vector<Table::Cell> cells(13);
    cells[4].Set(1.0);
    cells[5].Set(std::string(name));
    cells[6].Set(3.0);
    cells[7].Set(9.0);
    cells[8].Set(1.0);
    cells[9].Set(ip.data(), ip.size());
    cells[10].Set(port);
    if (comment != nullptr)
        cells[11].Set(std::string(comment));
    cells[12].Set(std::string("12345"));
    return cells;
}

std::vector<char> AddressSlots(std::initializer_list<const char*> addresses, size_t size)
{
    std::vector<char> bytes(size, 0);
    size_t offset = 0;
    for (const char* address : addresses)
    {
        memcpy(bytes.data() + offset, address, strlen(address));
        offset += 16;
    }
    return bytes;
}
} // namespace

TEST_F(MasterServerInterfaceTest, RegistrationSendsTheTaggedRowOnceASecondAndTakesTheRowId)
{
    ASSERT_TRUE(StartServerWith(8));
    m_Fake.m_RowIdToAssign = 77;
    ASSERT_TRUE(RegisterAndWait(1));
    const DatabaseRowUpdate& update = m_Fake.m_Updates[0];
    EXPECT_EQ(update.tag[0], 2);
    EXPECT_EQ(update.tag[1], 0);
    EXPECT_EQ(update.tag[2], 0);
    EXPECT_EQ(update.tableName, "Shooter");
    EXPECT_EQ(update.mode, RUM_UPDATE_OR_ADD_ROW);
    EXPECT_FALSE(update.hasRowId);
    ASSERT_EQ(update.cells.size(), 8u);
    const char* names[] = { "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address",
        "Port", "Comment" };
    for (size_t index = 0; index < 8; ++index)
        EXPECT_EQ(update.cells[index].columnName, names[index]);
    EXPECT_EQ(std::string(update.cells[1].cellValue.c.begin(), update.cells[1].cellValue.c.end()), "Arena");
    EXPECT_EQ(Cell(update, MasterServerInterface::kPortCell), m_Server->GetPort());
    // Two addresses of 16 bytes, NUL padded.
    const std::vector<char> expectedIP = AddressSlots({ "192.168.1.5", "10.0.0.7" }, 32);
    EXPECT_EQ(update.cells[5].cellValue.c, expectedIP);
    ASSERT_TRUE(PumpAll({ m_Server }, { &m_Fake }, [&] { return m_MasterServer->GetRowIdentifier() == 77; }));
    EXPECT_EQ(CountMessages("OnMasterServerEvent", kRegistrationSucceeded), 1);

    // Within the same second a second registration sends nothing.
    m_MasterServer->RegisterHost("Shooter", "Arena", "fun");
    PumpAll(
        { m_Server }, { &m_Fake }, [] { return false; }, 100);
    EXPECT_EQ(m_Fake.m_Updates.size(), 1u);

    // Nothing changed: no update, and the last update time stays.
    const double lastUpdate = m_MasterServer->GetLastUpdateTime();
    s_ServiceNow += 5.0;
    m_MasterServer->SendHostUpdate();
    PumpAll(
        { m_Server }, { &m_Fake }, [] { return false; }, 100);
    EXPECT_EQ(m_Fake.m_Updates.size(), 1u);
    EXPECT_EQ(m_MasterServer->GetLastUpdateTime(), lastUpdate);

    // A joining player changes the row: the periodic update sends it with the row id.
    ASSERT_TRUE(ConnectClient(m_Client));
    s_ServiceNow += 6.0;
    ASSERT_TRUE(PumpAll({ m_Server, m_Client }, { &m_Fake }, [&] { return m_Fake.m_Updates.size() == 2; }));
    EXPECT_TRUE(m_Fake.m_Updates[1].hasRowId);
    EXPECT_EQ(m_Fake.m_Updates[1].rowId, 77u);
    EXPECT_EQ(Cell(m_Fake.m_Updates[1], MasterServerInterface::kConnectedPlayersCell), 2.0);

    // Unregistering removes the row (no tag).
    m_MasterServer->UnregisterHost();
    ASSERT_TRUE(PumpAll({ m_Server }, { &m_Fake }, [&] { return m_Fake.m_Removals.size() == 1; }));
    EXPECT_EQ(m_Fake.m_Removals[0].tableName, "Shooter");
    EXPECT_EQ(m_Fake.m_Removals[0].rowId, 77u);
    EXPECT_FALSE(m_MasterServer->IsRegistered());
}

TEST_F(MasterServerInterfaceTest, ADedicatedServerCountsNeitherItselfNorItsSlot)
{
    ASSERT_TRUE(StartServerWith(8));
    for (int index = 0; index < 3; ++index)
        m_Extra.push_back(MakeManager());
    for (NetworkManager* client : { m_Client, m_Extra[0], m_Extra[1], m_Extra[2] })
        ASSERT_TRUE(ConnectClient(client));
    ASSERT_EQ(m_Server->GetConnectionCount(), 4);

    struct Case
    {
        bool dedicated;
        double players;
        double limit;
    };
    const Case cases[] = { { true, 4.0, 8.0 }, { false, 5.0, 9.0 } };
    size_t updates = 0;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.dedicated);
        m_MasterServer->SetDedicatedServer(row.dedicated);
        s_ServiceNow += 2.0;
        ASSERT_TRUE(RegisterAndWait(++updates));
        EXPECT_EQ(Cell(m_Fake.m_Updates.back(), MasterServerInterface::kConnectedPlayersCell), row.players);
        EXPECT_EQ(Cell(m_Fake.m_Updates.back(), MasterServerInterface::kPlayerLimitCell), row.limit);
    }
}

TEST_F(MasterServerInterfaceTest, RefusedRegistrationsTellScriptsWhy)
{
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        const char* logged;
        int event;
    };
    const Case cases[] = {
        { "", "Arena", true, "Empty game type given during host registration, aborting", 0 },
        { "Shooter", "", true, "Empty game name given during host registration, aborting", 1 },
        { "Shooter", "Arena", false, "It's not possible to register a host until it is running.", 2 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.logged);
        if (row.running)
            ASSERT_TRUE(StartServerWith(4));
        else
            m_Server->Disconnect(0, true);
        s_Messages.clear();
        ConsoleCapture capture;
        m_MasterServer->RegisterHost(row.type, row.name, "");
        EXPECT_TRUE(capture.Contains(row.logged)) << capture.Get();
        EXPECT_EQ(CountMessages("OnMasterServerEvent", row.event), 1);
        EXPECT_FALSE(m_MasterServer->IsConnectingToRegister());
    }
    // No address to announce: the registration fails before anything is sent.
    m_Interfaces.Use({});
    ASSERT_TRUE(StartServerWith(4));
    m_MasterServer->RegisterHost("Shooter", "Arena", "");
    ConsoleCapture capture;
    PumpAll({ m_Server }, { &m_Fake }, [&] { return capture.Contains("Host registration failed."); });
    EXPECT_TRUE(capture.Contains("Could not retrieve internal IP address. Host registration failed.")) << capture.Get();
    EXPECT_TRUE(m_Fake.m_Updates.empty());
    EXPECT_FALSE(m_MasterServer->IsRegistered());
}

TEST_F(MasterServerInterfaceTest, AQueryListsTheWellFormedHostsOfTheReply)
{
    m_Fake.m_Reply = HostListTable();
    m_Fake.m_Reply.AddRow(1, HostRow("Arena", AddressSlots({ "192.168.1.9", "10.1.1.1" }, 48), 25000, "fun"));
    // 20 bytes are no whole number of address slots: the host comes without addresses.
    m_Fake.m_Reply.AddRow(2, HostRow("Odd", AddressSlots({ "192.168.1.10" }, 20), 25001, nullptr));
    // No port: skipped.
    m_Fake.m_Reply.AddRow(3, HostRow("Broken", AddressSlots({ "192.168.1.11" }, 16), 0, "x"));
    ConsoleCapture capture;
    m_MasterServer->QueryHostList("Shooter");
    ASSERT_TRUE(PumpAll({}, { &m_Fake }, [&] { return !m_MasterServer->PollHostList().empty(); }));
    ASSERT_EQ(m_Fake.m_Queries.size(), 1u);
    EXPECT_EQ(m_Fake.m_Queries[0].tag[0], 2);
    EXPECT_EQ(m_Fake.m_Queries[0].tableName, "Shooter");
    EXPECT_EQ(m_MasterServer->GetQueryPeer()->GetInternalID().ToString(false), std::string("127.0.0.1"));

    const std::vector<HostData> hosts = m_MasterServer->PollHostList();
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].gameType, "Shooter");
    EXPECT_EQ(hosts[0].gameName, "Arena");
    EXPECT_EQ(hosts[0].useNat, 1);
    EXPECT_EQ(hosts[0].connectedPlayers, 3);
    EXPECT_EQ(hosts[0].playerLimit, 9);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].IP, (std::vector<std::string> { "192.168.1.9", "10.1.1.1" }));
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_EQ(hosts[0].comment, "fun");
    EXPECT_EQ(hosts[0].guid, "12345");
    EXPECT_EQ(hosts[1].gameName, "Odd");
    EXPECT_TRUE(hosts[1].IP.empty());
    EXPECT_EQ(hosts[1].comment, "");
    EXPECT_TRUE(capture.Contains("Malformed data inside IP information packet. Size was 20.000000")) << capture.Get();
    EXPECT_TRUE(capture.Contains("Received malformed data in the host list from the master server"));
    EXPECT_EQ(CountMessages("OnMasterServerEvent", kHostListReceived), 1);

    // A second query goes over the same connection; an idle query peer is shut down after 20 seconds.
    m_MasterServer->QueryHostList("Shooter");
    ASSERT_TRUE(PumpAll({}, { &m_Fake }, [&] { return m_Fake.m_Queries.size() == 2; }));
    s_ServiceNow += 21.0;
    m_MasterServer->NetworkUpdate();
    EXPECT_FALSE(m_MasterServer->GetQueryPeer()->IsActive());
    m_MasterServer->ClearHostList();
    EXPECT_TRUE(m_MasterServer->PollHostList().empty());
}

TEST_F(MasterServerInterfaceTest, MalformedMessagesAreDroppedWithoutReadingPastThem)
{
    Table table = HostListTable();
    table.AddRow(1, HostRow("Arena", AddressSlots({ "192.168.1.9" }, 16), 25000, "fun"));
    RakNet::BitStream good;
    good.Write(static_cast<unsigned char>(ID_DATABASE_QUERY_REPLY));
    TableSerializer::SerializeTable(&table, &good);
    const std::vector<unsigned char> reply(good.GetData(), good.GetData() + good.GetNumberOfBytesUsed());
    DeliverToClient(reply);
    ASSERT_EQ(m_MasterServer->PollHostList().size(), 1u);

    // Numbers that are no ints in range read as 0 rather than overflowing.
    Table odd = HostListTable();
    std::vector<Table::Cell> oddCells = HostRow("Odd", AddressSlots({ "192.168.1.9" }, 16), 25000, "x");
    oddCells[4].Set(std::numeric_limits<double>::infinity());
    oddCells[6].Set(1e300);
    oddCells[7].Set(std::numeric_limits<double>::quiet_NaN());
    odd.AddRow(1, oddCells);
    RakNet::BitStream oddReply;
    oddReply.Write(static_cast<unsigned char>(ID_DATABASE_QUERY_REPLY));
    TableSerializer::SerializeTable(&odd, &oddReply);
    DeliverToClient(
        std::vector<unsigned char>(oddReply.GetData(), oddReply.GetData() + oddReply.GetNumberOfBytesUsed()));
    ASSERT_EQ(m_MasterServer->PollHostList().size(), 1u);
    EXPECT_EQ(m_MasterServer->PollHostList()[0].useNat, 0);
    EXPECT_EQ(m_MasterServer->PollHostList()[0].connectedPlayers, 0);
    EXPECT_EQ(m_MasterServer->PollHostList()[0].playerLimit, 0);
    EXPECT_EQ(m_MasterServer->PollHostList()[0].port, 25000);

    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* logged;
    };
    std::vector<unsigned char> truncated(reply.begin(), reply.end() - 3);
    const Case cases[] = {
        // A column count far beyond the bytes: refused before anything is made for it.
        { "column count", { 78, 0xFF, 0xFF, 0, 1 }, nullptr },
        { "row count", { 78, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }, nullptr },
        { "truncated reply", truncated, nullptr },
        { "short row id", { 200, 0, 1 }, nullptr },
        { "notice longer than its bytes", { 202, 0, 0, 0, 50, 'h', 'i' }, nullptr },
        { "unknown", { 99 }, "Unknown message from master server (" },
        { "unknown table", { 79 }, "Unkown game type" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        ConsoleCapture capture;
        DeliverToClient(row.bytes);
        if (row.logged != nullptr)
        {
            EXPECT_TRUE(capture.Contains(row.logged)) << capture.Get();
        }
    }
    // A malformed reply empties the list; a notice of the right length is logged.
    EXPECT_TRUE(m_MasterServer->PollHostList().empty());
    EXPECT_EQ(m_MasterServer->GetRowIdentifier(), -1);
    m_Server->SetDebugLevel(1);
    ConsoleCapture capture;
    DeliverToClient({ 202, 0, 0, 0, 2, 'h', 'i' });
    EXPECT_TRUE(capture.Contains("Message from master server: hi")) << capture.Get();
}

TEST_F(MasterServerInterfaceTest, AnUnsetMasterServerHostCannotBeResolved)
{
    m_MasterServer->SetMasterServerAddress(UnresolvedServiceAddress(kMasterServerPort));
    ConsoleCapture capture;
    m_MasterServer->QueryHostList("Shooter");
    EXPECT_TRUE(capture.Contains("Cannot resolve master server address")) << capture.Get();
    EXPECT_EQ(CountMessages("OnFailedToConnectToMasterServer", -3), 1);
    EXPECT_FALSE(m_MasterServer->IsConnectingToQuery());

    // The default host is a setting: host 0 is resolved to it when first needed.
    SetDefaultServiceHost(kMasterServerService, "127.0.0.1");
    SystemAddress unresolved = UnresolvedServiceAddress(m_Fake.GetAddress().port);
    m_MasterServer->SetMasterServerAddress(unresolved);
    m_MasterServer->QueryHostList("Shooter");
    const bool queried = PumpAll({}, { &m_Fake }, [&] { return m_Fake.m_Queries.size() == 1; });
    SetDefaultServiceHost(kMasterServerService, "");
    EXPECT_TRUE(queried);
    EXPECT_EQ(m_MasterServer->GetMasterServerAddress(), m_Fake.GetAddress());
}

TEST_F(MasterServerInterfaceTest, ARedirectMovesTheRegistrationToTheNewMasterServer)
{
    ASSERT_TRUE(StartServerWith(4));
    ASSERT_TRUE(RegisterAndWait(1));
    FakeMasterServer moved;
    ASSERT_TRUE(moved.Start());
    // The registration there is a new one, a second after the first.
    s_ServiceNow += 2.0;
    RakNet::BitStream redirect;
    redirect.Write(static_cast<unsigned char>(MSG_MASTER_REDIRECT));
    moved.GetAddress().Write(redirect);
    FakeLoopback(1).Write(redirect);
    m_Fake.SendStream(redirect, m_Fake.m_LastSender);
    ASSERT_TRUE(PumpAll({ m_Server }, { &m_Fake, &moved }, [&] { return moved.m_Updates.size() == 1; }));
    EXPECT_EQ(m_MasterServer->GetMasterServerAddress(), moved.GetAddress());
    EXPECT_EQ(m_Server->GetFacilitatorAddress(false), FakeLoopback(1));
    EXPECT_FALSE(m_Server->GetPeer()->IsConnected(m_Fake.GetAddress()));
    EXPECT_EQ(moved.m_Updates[0].tableName, "Shooter");
}

TEST_F(MasterServerInterfaceTest, ThePeriodicUpdateSkipsOneCharacterNames)
{
    ASSERT_TRUE(StartServerWith(8));
    struct Case
    {
        const char* name;
        size_t updates;
    };
    for (const Case& row : { Case { "A", 1 }, Case { "AB", 2 } })
    {
        SCOPED_TRACE(row.name);
        m_Fake.m_Updates.clear();
        m_MasterServer->SetDedicatedServer(false);
        s_ServiceNow += 2.0;
        ASSERT_TRUE(RegisterAndWait(1, row.name));
        // A changed row, and more than the update rate since the last update.
        m_MasterServer->SetDedicatedServer(true);
        s_ServiceNow += 11.0;
        PumpAll(
            { m_Server }, { &m_Fake }, [&] { return m_Fake.m_Updates.size() == row.updates; }, 200);
        EXPECT_EQ(m_Fake.m_Updates.size(), row.updates);
    }
}

TEST_F(MasterServerInterfaceTest, QuittingForgetsTheSettingsAndTheHosts)
{
    m_MasterServer->SetUpdateRate(3);
    m_MasterServer->SetDedicatedServer(true);
    m_Fake.m_Reply = HostListTable();
    m_Fake.m_Reply.AddRow(1, HostRow("Arena", AddressSlots({ "192.168.1.9" }, 16), 25000, "fun"));
    m_MasterServer->QueryHostList("Shooter");
    ASSERT_TRUE(PumpAll({}, { &m_Fake }, [&] { return !m_MasterServer->PollHostList().empty(); }));
    m_MasterServer->NetworkOnApplicationQuit();
    EXPECT_TRUE(m_MasterServer->PollHostList().empty());
    EXPECT_FALSE(m_MasterServer->GetQueryPeer()->IsActive());
    EXPECT_EQ(m_MasterServer->GetUpdateRate(), 10);
    EXPECT_FALSE(m_MasterServer->GetDedicatedServer());
    EXPECT_EQ(m_MasterServer->GetPort(), 23466);
    EXPECT_EQ(m_MasterServer->GetIPAddress(), "0.0.0.0");
    EXPECT_EQ(m_MasterServer->GetRowIdentifier(), -1);
}
