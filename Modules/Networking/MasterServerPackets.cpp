#include "Modules/Networking/MasterServerInterface.h"

#include "Modules/Networking/LocalAddresses.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/TableSerializer.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include <cmath>
#include <cstring>

using DataStructures::Table;

namespace
{
// Where a reply row keeps each value; the cells before the first are the database's own.
enum HostReplyCell
{
    kReplyNAT = 4,
    kReplyGameName = 5,
    kReplyConnectedPlayers = 6,
    kReplyPlayerLimit = 7,
    kReplyPassword = 8,
    kReplyIP = 9,
    kReplyPort = 10,
    kReplyComment = 11,
    kReplyGUID = 12,
    kReplyCellCount = 13
};

// A number of a peer's cell as an int; anything that is no int in range reads as 0.
int HostCellToInt(const Table::Cell& cell)
{
    if (cell.isEmpty || !std::isfinite(cell.i) || cell.i < -2147483648.0 || cell.i > 2147483647.0)
        return 0;
    return static_cast<int>(cell.i);
}

std::string HostCellToText(const Table::Cell& cell)
{
    if (cell.isEmpty || cell.c.empty())
        return std::string();
    // Text up to its first terminator, if it has one.
    return std::string(cell.c.data(), strnlen(cell.c.data(), cell.c.size()));
}

bool HostCellHasText(const Table::Cell& cell)
{
    return !HostCellToText(cell).empty();
}

// The 16-byte slots of the IP cell, read as text up to the first empty one.
std::vector<std::string> ReadHostAddresses(const Table::Cell& cell)
{
    std::vector<std::string> addresses;
    if (cell.c.size() % kLocalAddressTextSize != 0)
    {
        NetworkError(nullptr, "Malformed data inside IP information packet. Size was %f", cell.i);
        return addresses;
    }
    for (size_t offset = 0; offset < cell.c.size(); offset += kLocalAddressTextSize)
    {
        const char* slot = cell.c.data() + offset;
        const size_t length = strnlen(slot, kLocalAddressTextSize);
        if (length == 0)
            break;
        addresses.emplace_back(slot, length);
    }
    return addresses;
}
} // namespace

void MasterServerInterface::ProcessPacket(Packet* packet)
{
    if (packet == nullptr || packet->length == 0)
        return;
    const SystemAddress& sender = packet->systemAddress;
    NetworkManager* manager = GetNetworkManagerPtr();
    const bool server = manager != nullptr && manager->IsServer();
    RakNet::BitStream stream(packet->data, packet->length, false);
    stream.IgnoreBytes(1);
    switch (packet->data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        NetworkInfo(nullptr, "Connected to master server at %s", sender.ToString());
        if (m_ConnectingToRegister)
        {
            m_ConnectingToRegister = false;
            // The values are copied: registering stores them anew.
            const std::string type = m_GameType;
            const std::string name = m_GameName;
            const std::string comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_ConnectingToQuery)
        {
            m_ConnectingToQuery = false;
            QueryHostList(m_GameType);
        }
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        NetworkError(nullptr, "Failed to connect to master server at %s", sender.ToString());
        SendNetworkMessageToEveryone(kMasterServerConnectionAttemptFailed, ID_CONNECTION_ATTEMPT_FAILED);
        ResetHostState();
        // A query waiting for this connection waits no more.
        m_ConnectingToQuery = false;
        return;
    case ID_ALREADY_CONNECTED:
        NetworkError(nullptr,
            "Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
            "disconnection.");
        SendNetworkMessageToEveryone(kMasterServerConnectionAttemptFailed, ID_ALREADY_CONNECTED);
        m_ConnectingToQuery = false;
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo(nullptr, "Disconnected from master server");
        SendNetworkMessageToEveryone(kDisconnectedFromMasterServer, ID_DISCONNECTION_NOTIFICATION);
        m_ConnectingToQuery = false;
        return;
    case ID_CONNECTION_LOST:
        if (server)
        {
            NetworkInfo(nullptr, "Lost connection to master server, reconnecting and resending host info");
            ResetHostState();
            SendHostUpdate();
            return;
        }
        NetworkError(nullptr, "Connection with master server lost");
        SendNetworkMessageToEveryone(kDisconnectedFromMasterServer, ID_CONNECTION_LOST);
        m_ConnectingToQuery = false;
        return;
    case ID_CONNECTION_BANNED:
        NetworkError(nullptr, "Temporarily banned from the master server");
        SendNetworkMessageToEveryone(kMasterServerConnectionAttemptFailed, ID_CONNECTION_BANNED);
        return;
    case ID_DATABASE_QUERY_REPLY:
        NetworkInfo(nullptr, "Incoming host list query response from master server.");
        ReadHostList(packet);
        SendNetworkMessageToEveryone(kMasterServerEvent, kHostListReceived);
        return;
    case ID_DATABASE_UNKNOWN_TABLE:
        NetworkError(nullptr, "Unkown game type");
        return;
    case ID_DATABASE_INCORRECT_PASSWORD:
        NetworkError(nullptr, "Incorrect master server password");
        return;
    case MSG_MASTER_ROW_ID:
    {
        uint32_t identifier = 0;
        // A row id beyond what the int field holds names no row of ours.
        if (!stream.Read(identifier) || identifier > 0x7FFFFFFFu)
            return;
        NetworkInfo(nullptr, "Received identifier %u from master server", identifier);
        SendNetworkMessageToEveryone(kMasterServerEvent, kRegistrationSucceeded);
        m_RowIdentifier = static_cast<int>(identifier);
        return;
    }
    case MSG_MASTER_REDIRECT:
        ProcessRedirect(packet);
        return;
    case MSG_MASTER_NOTICE:
    {
        uint32_t length = 0;
        if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
            return;
        if (length == 0)
            return;
        std::string text(length, '\0');
        stream.Read(&text[0], length);
        NetworkInfo(nullptr, "Message from master server: %s", text.c_str());
        return;
    }
    default:
        NetworkError(nullptr, "Unknown message from master server (%s) %d", sender.ToString(), packet->data[0]);
        return;
    }
}

void MasterServerInterface::ReadHostList(Packet* packet)
{
    m_HostList.clear();
    RakNet::BitStream stream(packet->data, packet->length, false);
    Table table;
    if (!stream.IgnoreBytes(1) || !TableSerializer::DeserializeTable(&stream, &table))
        return;
    for (const Table::Row& row : table.GetRows())
    {
        if (row.cells.size() < kReplyCellCount || !HostCellHasText(row.cells[kReplyGameName])
            || row.cells[kReplyIP].c.empty() || HostCellToInt(row.cells[kReplyPort]) == 0
            || !HostCellHasText(row.cells[kReplyGUID]))
        {
            NetworkError(nullptr, "Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = HostCellToInt(row.cells[kReplyNAT]);
        host.gameType = m_GameType;
        host.gameName = HostCellToText(row.cells[kReplyGameName]);
        host.connectedPlayers = HostCellToInt(row.cells[kReplyConnectedPlayers]);
        host.playerLimit = HostCellToInt(row.cells[kReplyPlayerLimit]);
        host.IP = ReadHostAddresses(row.cells[kReplyIP]);
        host.port = HostCellToInt(row.cells[kReplyPort]);
        host.passwordProtected = HostCellToInt(row.cells[kReplyPassword]) != 0;
        host.comment = HostCellToText(row.cells[kReplyComment]);
        host.guid = HostCellToText(row.cells[kReplyGUID]);
        m_HostList.push_back(host);
    }
}

void MasterServerInterface::ProcessRedirect(Packet* packet)
{
    RakNet::BitStream stream(packet->data, packet->length, false);
    SystemAddress masterServer = UNASSIGNED_SYSTEM_ADDRESS;
    SystemAddress facilitator = UNASSIGNED_SYSTEM_ADDRESS;
    if (!stream.IgnoreBytes(1) || !masterServer.Read(stream) || !facilitator.Read(stream))
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    const SystemAddress old = m_MasterServerAddress;
    if (manager != nullptr)
    {
        manager->SwapFacilitatorID(facilitator);
        manager->SetOldMasterServerAddress(old);
    }
    m_MasterServerAddress = masterServer;
    ResetHostState();
    // The text of each address is copied: ToString's buffer is reused.
    const std::string masterText = masterServer.ToString();
    const std::string facilitatorText = facilitator.ToString();
    if (manager != nullptr && manager->IsServer())
    {
        manager->GetPeer()->CloseConnection(old, true, 0, LOW_PRIORITY);
        NetworkInfo(nullptr, "Redirecting master server host updates to %s", masterText.c_str());
        NetworkInfo(nullptr, "Changing facilitator location to %s", facilitatorText.c_str());
        SendHostUpdate();
        return;
    }
    NetworkInfo(nullptr, "Redirecting master server host list queries to %s", masterText.c_str());
    NetworkInfo(nullptr, "Changing facilitator location to %s", facilitatorText.c_str());
    Disconnect();
    QueryHostList(m_GameType);
}
