#pragma once

#include "Platform/RakNet/LightweightDatabaseMessages.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/TableSerializer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Small stand-ins for the legacy networking's outside services, each a peer of our layer on
// 127.0.0.1 at a port the kernel picks: a master server (a lightweight database), a NAT
// facilitator, a connection tester and a proxy. Each is pumped by Update and records what it got.
namespace NetworkServiceFakes
{
inline SystemAddress FakeLoopback(unsigned short port)
{
    SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
    address.SetBinaryAddress("127.0.0.1");
    address.port = port;
    return address;
}

class FakeService
{
public:
    FakeService()
        : m_Peer(RakNetworkFactory::GetRakPeerInterface())
    {
    }
    virtual ~FakeService() { RakNetworkFactory::DestroyRakPeerInterface(m_Peer); }

    bool Start(unsigned short incoming = 8)
    {
        SocketDescriptor descriptor(0, "127.0.0.1");
        if (!m_Peer->Startup(static_cast<unsigned short>(incoming + 2), 0, &descriptor, 1))
            return false;
        m_Peer->SetMaximumIncomingConnections(incoming);
        return true;
    }
    SystemAddress GetAddress() const { return FakeLoopback(m_Peer->GetInternalID().port); }
    RakPeerInterface* GetPeer() { return m_Peer; }

    void Update()
    {
        while (Packet* packet = m_Peer->Receive())
        {
            if (packet->length > 0)
            {
                m_Received.push_back(packet->data[0]);
                if (packet->data[0] == ID_NEW_INCOMING_CONNECTION)
                    m_Connected[packet->guid] = packet->systemAddress;
                Handle(*packet);
            }
            m_Peer->DeallocatePacket(packet);
        }
    }
    int CountReceived(unsigned char id) const
    {
        int count = 0;
        for (unsigned char received : m_Received)
            count += received == id ? 1 : 0;
        return count;
    }
    void SendBytes(const std::vector<unsigned char>& bytes, const SystemAddress& to)
    {
        m_Peer->Send(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), HIGH_PRIORITY,
            RELIABLE_ORDERED, 0, to, false);
    }
    void SendStream(const RakNet::BitStream& stream, const SystemAddress& to)
    {
        m_Peer->Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    }

protected:
    virtual void Handle(const Packet&) { }

    RakPeerInterface* m_Peer;
    std::vector<unsigned char> m_Received;
    std::map<RakNetGUID, SystemAddress> m_Connected;
};

// A reply table of the master server: the database's own four columns, the eight of a host's
// row, then the host's GUID.
inline DataStructures::Table HostListTable()
{
    using DataStructures::Table;
    Table table;
    table.AddColumn("__SEC_ADDR", Table::BINARY);
    table.AddColumn("__SEC_ID", Table::NUMERIC);
    table.AddColumn("__ROW_ID", Table::NUMERIC);
    table.AddColumn("__LAST_PING", Table::NUMERIC);
    table.AddColumn("NAT", Table::NUMERIC);
    table.AddColumn("Game name", Table::STRING);
    table.AddColumn("Connected players", Table::NUMERIC);
    table.AddColumn("Player limit", Table::NUMERIC);
    table.AddColumn("Password protected", Table::NUMERIC);
    table.AddColumn("IP address", Table::BINARY);
    table.AddColumn("Port", Table::NUMERIC);
    table.AddColumn("Comment", Table::STRING);
    table.AddColumn("GUID", Table::STRING);
    return table;
}

// Records row updates, queries and removals; answers a query with the reply table it is given,
// and a row update with a row id when it has one to give. Keeping rows, it is a database as the
// master server is: each sender's row of a table is updated in place, and a query is answered
// with the rows of its table.
class FakeMasterServer : public FakeService
{
public:
    std::vector<DatabaseRowUpdate> m_Updates;
    std::vector<DatabaseQuery> m_Queries;
    std::vector<DatabaseRowRemoval> m_Removals;
    DataStructures::Table m_Reply;
    int m_RowIdToAssign = -1;
    SystemAddress m_LastSender = UNASSIGNED_SYSTEM_ADDRESS;
    bool m_KeepsRows = false;

protected:
    void Handle(const Packet& packet) override
    {
        m_LastSender = packet.systemAddress;
        if (packet.data[0] == ID_DATABASE_UPDATE_ROW)
        {
            DatabaseRowUpdate update;
            if (ReadDatabaseRowUpdate(packet.data, packet.length, &update))
            {
                m_Updates.push_back(update);
                KeepRow(update, packet.guid);
            }
            if (m_RowIdToAssign >= 0)
            {
                RakNet::BitStream answer;
                answer.Write(static_cast<unsigned char>(200));
                answer.Write(static_cast<uint32_t>(m_RowIdToAssign));
                SendStream(answer, packet.systemAddress);
            }
        }
        else if (packet.data[0] == ID_DATABASE_QUERY_REQUEST)
        {
            DatabaseQuery query;
            if (ReadDatabaseQuery(packet.data, packet.length, &query))
                m_Queries.push_back(query);
            DataStructures::Table reply = m_KeepsRows ? KeptRows(query.tableName) : m_Reply;
            RakNet::BitStream answer;
            answer.Write(static_cast<unsigned char>(ID_DATABASE_QUERY_REPLY));
            TableSerializer::SerializeTable(&reply, &answer);
            SendStream(answer, packet.systemAddress);
        }
        else if (packet.data[0] == ID_DATABASE_REMOVE_ROW)
        {
            DatabaseRowRemoval removal;
            if (ReadDatabaseRowRemoval(packet.data, packet.length, &removal))
            {
                m_Removals.push_back(removal);
                for (auto row = m_Rows.begin(); row != m_Rows.end(); ++row)
                    if (row->table == removal.tableName && row->rowId == removal.rowId)
                    {
                        m_Rows.erase(row);
                        break;
                    }
            }
        }
    }

private:
    struct KeptRow
    {
        std::string table;
        RakNetGUID owner;
        uint32_t rowId;
        std::vector<DataStructures::Table::Cell> cells;
    };

    void KeepRow(const DatabaseRowUpdate& update, const RakNetGUID& owner)
    {
        if (!m_KeepsRows)
            return;
        const DataStructures::Table columns = HostListTable();
        KeptRow* kept = nullptr;
        for (KeptRow& row : m_Rows)
            if (row.table == update.tableName && row.owner == owner)
                kept = &row;
        if (kept == nullptr)
        {
            const uint32_t rowId = static_cast<uint32_t>(m_RowIdToAssign >= 0 ? m_RowIdToAssign : m_Rows.size() + 1);
            m_Rows.push_back({ update.tableName, owner, rowId, {} });
            kept = &m_Rows.back();
            kept->cells.resize(columns.GetColumns().size());
            kept->cells[2].Set(static_cast<double>(rowId));
            kept->cells.back().Set(std::string(owner.ToString()));
        }
        // Each cell goes to the column of its name.
        for (const DatabaseCellUpdate& cell : update.cells)
            for (size_t column = 0; column < columns.GetColumns().size(); ++column)
                if (columns.GetColumns()[column].name == cell.columnName)
                    kept->cells[column] = cell.cellValue;
    }

    DataStructures::Table KeptRows(const std::string& table) const
    {
        DataStructures::Table reply = HostListTable();
        for (const KeptRow& row : m_Rows)
            if (row.table == table)
                reply.AddRow(row.rowId, row.cells);
        return reply;
    }

    std::vector<KeptRow> m_Rows;
};

// Introduces a client to the server of a GUID among its connections, or says it has none.
class FakeFacilitator : public FakeService
{
protected:
    void Handle(const Packet& packet) override
    {
        if (packet.data[0] != ID_NAT_PUNCHTHROUGH_REQUEST)
            return;
        RakNet::BitStream request(packet.data, packet.length, false);
        RakNetGUID target = UNASSIGNED_RAKNET_GUID;
        if (!request.IgnoreBytes(1) || !request.Read(target.g))
            return;
        const auto found = m_Connected.find(target);
        if (found == m_Connected.end())
        {
            RakNet::BitStream answer;
            answer.Write(static_cast<unsigned char>(ID_NAT_TARGET_NOT_CONNECTED));
            answer.Write(target.g);
            SendStream(answer, packet.systemAddress);
            return;
        }
        Introduce(packet.systemAddress, found->second, target, true);
        Introduce(found->second, packet.systemAddress, packet.guid, false);
    }

private:
    void Introduce(const SystemAddress& to, const SystemAddress& other, const RakNetGUID& otherGuid, bool initiator)
    {
        RakNet::BitStream message;
        message.Write(static_cast<unsigned char>(ID_NAT_CONNECT_AT_TIME));
        other.Write(message);
        message.Write(otherGuid.g);
        message.Write(initiator);
        SendStream(message, to);
    }
};

// Answers a NAT type request with the type it is given, and a public address test by connecting
// back to the port or by saying it is blocked.
class FakeConnectionTester : public FakeService
{
public:
    unsigned char m_NATType = 0;
    bool m_ConnectBack = false;
    int m_RequestedPort = -1;

protected:
    void Handle(const Packet& packet) override
    {
        if (packet.data[0] == ID_NAT_TYPE_DETECTION_REQUEST)
        {
            SendBytes({ static_cast<unsigned char>(ID_NAT_TYPE_DETECTION_RESULT), m_NATType }, packet.systemAddress);
            return;
        }
        if (packet.data[0] != 253)
            return;
        RakNet::BitStream request(packet.data, packet.length, false);
        int32_t port = 0;
        if (!request.IgnoreBytes(1) || !request.Read(port))
            return;
        m_RequestedPort = port;
        if (m_ConnectBack)
            m_Peer->Connect("127.0.0.1", static_cast<unsigned short>(port), nullptr, 0);
        else
            SendBytes({ 254 }, packet.systemAddress);
    }
};

// Answers a server's relay request with the relay port it is given (0: none free).
class FakeProxy : public FakeService
{
public:
    uint16_t m_RelayPort = 0;

protected:
    void Handle(const Packet& packet) override
    {
        if (packet.data[0] != 136)
            return;
        RakNet::BitStream answer;
        answer.Write(static_cast<unsigned char>(136));
        answer.Write(static_cast<int32_t>(1));
        answer.Write(m_RelayPort);
        SendStream(answer, packet.systemAddress);
    }
};
} // namespace NetworkServiceFakes
