#include "Modules/Networking/MasterServerInterface.h"

#include "Modules/Networking/LocalAddresses.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/ServiceAddresses.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include <cmath>
#include <cstring>

using DataStructures::Table;

namespace
{
// Row updates and table queries name the protocol they speak right behind their message id.
const unsigned char kMasterServerProtocolTag[kDatabaseProtocolTagSize] = { 2, 0, 0 };
const int kMasterServerDefaultUpdateRate = 10;
const double kQueryPeerIdleSeconds = 20.0;

struct MasterServerColumn
{
    const char* name;
    Table::ColumnType type;
};
const MasterServerColumn kMasterServerColumns[MasterServerInterface::kCellCount] = {
    { "NAT", Table::NUMERIC },
    { "Game name", Table::STRING },
    { "Connected players", Table::NUMERIC },
    { "Player limit", Table::NUMERIC },
    { "Password protected", Table::NUMERIC },
    { "IP address", Table::BINARY },
    { "Port", Table::NUMERIC },
    { "Comment", Table::STRING },
};

const char* kMasterServerResolveError
    = "Cannot resolve master server address, you must be connected to the internet before using it or set the "
      "address to something accessible to you.";
} // namespace

MasterServerInterface::MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_QueryPeer(RakNetworkFactory::GetRakPeerInterface())
    , m_ConnectingToRegister(false)
    , m_ConnectingToQuery(false)
    , m_RowIdentifier(-1)
    , m_Registered(false)
    , m_LastUpdateTime(0.0)
    , m_MasterServerAddress(UnresolvedServiceAddress(kMasterServerPort))
    , m_UpdateRate(kMasterServerDefaultUpdateRate)
    , m_DedicatedServer(false)
    , m_LastQueryTime(0.0)
{
    for (int index = 0; index < kCellCount; ++index)
    {
        m_Cells[index].columnName = kMasterServerColumns[index].name;
        m_Cells[index].columnType = kMasterServerColumns[index].type;
    }
}

MasterServerInterface::~MasterServerInterface()
{
    if (m_QueryPeer != nullptr)
        RakNetworkFactory::DestroyRakPeerInterface(m_QueryPeer);
}

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

void MasterServerInterface::MainThreadCleanup()
{
    if (m_QueryPeer != nullptr)
    {
        RakNetworkFactory::DestroyRakPeerInterface(m_QueryPeer);
        m_QueryPeer = nullptr;
    }
    Super::MainThreadCleanup();
}

bool MasterServerInterface::ResolveMasterServerAddress()
{
    return ResolveAddress(
        m_MasterServerAddress, GetDefaultServiceHost(kMasterServerService), kMasterServerResolveError);
}

std::string MasterServerInterface::GetIPAddress() const
{
    return m_MasterServerAddress.ToString(false);
}

void MasterServerInterface::SetIPAddress(const std::string& host)
{
    SystemAddress address = m_MasterServerAddress;
    if (address.SetBinaryAddress(host.c_str()))
        m_MasterServerAddress = address;
}

bool MasterServerInterface::ConnectedForRegistration() const
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    RakPeerInterface* peer = const_cast<NetworkManager*>(manager)->GetPeer();
    return peer != nullptr && peer->IsActive() && peer->IsConnected(m_MasterServerAddress);
}

void MasterServerInterface::RegisterHost(
    const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    const double now = GetServiceClockSeconds();
    if (m_ConnectingToRegister || std::floor(m_LastUpdateTime) >= now - 1.0)
        return;
    if (gameType.empty())
    {
        NetworkError(nullptr, "Empty game type given during host registration, aborting");
        SendNetworkMessageToEveryone(kMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        NetworkError(nullptr, "Empty game name given during host registration, aborting");
        SendNetworkMessageToEveryone(kMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPort() == 0)
    {
        NetworkError(nullptr, "It's not possible to register a host until it is running.");
        SendNetworkMessageToEveryone(kMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    manager->GetPeer()->AttachPlugin(&m_RegistrationDatabaseClient);
    if (!ConnectedForRegistration())
    {
        // The registration is repeated when the master server accepts the connection.
        ServerConnect();
        return;
    }
    if (PopulateUpdate(m_GameName, m_Comment) < 0)
        return;
    m_LastUpdateTime = now;
    SendRowUpdate(false);
    NetworkLog(nullptr,
        "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
        m_Cells[kNATCell].cellValue.i != 0.0 ? "" : "non-", m_GameName.c_str(),
        static_cast<int>(m_Cells[kConnectedPlayersCell].cellValue.i),
        static_cast<int>(m_Cells[kPlayerLimitCell].cellValue.i),
        m_Cells[kPasswordCell].cellValue.i != 0.0 ? "password protected" : "not password protected", m_Comment.c_str());
}

int MasterServerInterface::PopulateUpdate(const std::string& gameName, const std::string& comment)
{
    char addresses[kMaxLocalAddresses][kLocalAddressTextSize];
    const int count = GetIPs(addresses);
    if (count <= 0)
    {
        NetworkError(nullptr, "Could not retrieve internal IP address. Host registration failed.");
        return -1;
    }
    NetworkManager& manager = GetNetworkManager();
    const int connections = manager.GetConnectionCount();
    const int limit = manager.GetMaxConnections();
    DatabaseCellUpdate cells[kCellCount];
    for (int index = 0; index < kCellCount; ++index)
    {
        cells[index].columnName = kMasterServerColumns[index].name;
        cells[index].columnType = kMasterServerColumns[index].type;
    }
    // A dedicated server does not play: it is neither among the players nor in the limit.
    cells[kNATCell].cellValue.Set(manager.GetUseNat() ? 1.0 : 0.0);
    cells[kGameNameCell].cellValue.Set(gameName);
    cells[kConnectedPlayersCell].cellValue.Set(static_cast<double>(m_DedicatedServer ? connections : connections + 1));
    cells[kPlayerLimitCell].cellValue.Set(static_cast<double>(m_DedicatedServer ? limit : limit + 1));
    cells[kPasswordCell].cellValue.Set(manager.IsPasswordProtected() ? 1.0 : 0.0);
    cells[kIPCell].cellValue.Set(addresses, static_cast<size_t>(count) * kLocalAddressTextSize);
    cells[kPortCell].cellValue.Set(static_cast<double>(manager.GetPort()));
    cells[kCommentCell].cellValue.Set(comment);
    bool changed = false;
    for (int index = 0; index < kCellCount; ++index)
        changed = changed || cells[index].cellValue != m_Cells[index].cellValue;
    if (!changed)
        return 0;
    for (int index = 0; index < kCellCount; ++index)
        m_Cells[index] = cells[index];
    return 1;
}

void MasterServerInterface::SendRowUpdate(bool withRowId)
{
    m_RegistrationDatabaseClient.UpdateRow(m_GameType.c_str(), kMasterServerProtocolTag, RUM_UPDATE_OR_ADD_ROW,
        withRowId, withRowId ? static_cast<uint32_t>(m_RowIdentifier) : 0, m_Cells, kCellCount, m_MasterServerAddress);
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (!ConnectedForRegistration())
    {
        ServerConnect();
        return;
    }
    manager->GetPeer()->AttachPlugin(&m_RegistrationDatabaseClient);
    if (PopulateUpdate(m_GameName, m_Comment) <= 0)
        return;
    m_LastUpdateTime = GetServiceClockSeconds();
    const bool withRowId = m_RowIdentifier != -1;
    SendRowUpdate(withRowId);
    if (withRowId)
        NetworkInfo(nullptr, "Sent host update to master server with identifier %d", m_RowIdentifier);
    else
        NetworkInfo(nullptr, "Sent new host update to master server");
}

void MasterServerInterface::ServerConnect()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (!ResolveMasterServerAddress()
        || !manager->GetPeer()->Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, nullptr, 0))
    {
        NetworkError(nullptr, "Internal error while attempting to connect to master server\n");
        SendNetworkMessageToEveryone(kMasterServerConnectionAttemptFailed, -5);
        return;
    }
    NetworkInfo(nullptr, "Attempting to connect to master server at %s:%d", m_MasterServerAddress.ToString(false),
        m_MasterServerAddress.port);
    m_ConnectingToRegister = true;
}

void MasterServerInterface::QueryHostList()
{
    QueryHostList(m_GameType);
}

void MasterServerInterface::FailedQueryConnect(int value)
{
    SendNetworkMessageToEveryone(kMasterServerConnectionAttemptFailed, value);
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = GetServiceClockSeconds();
    if (m_ConnectingToQuery || m_QueryPeer == nullptr)
        return;
    if (gameType.empty())
    {
        NetworkError(nullptr, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        m_QueryDatabaseClient.QueryTable(m_GameType.c_str(), kMasterServerProtocolTag, m_MasterServerAddress);
        return;
    }
    const NetworkManager* manager = GetNetworkManagerPtr();
    SocketDescriptor descriptor(0, manager != nullptr ? manager->GetBindAddress().c_str() : "");
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 30, &descriptor, 1))
    {
        FailedQueryConnect(-2);
        return;
    }
    m_QueryPeer->AttachPlugin(&m_QueryDatabaseClient);
    if (!ResolveMasterServerAddress()
        || !m_QueryPeer->Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, nullptr, 0))
    {
        // A script learns of either failure.
        if (m_QueryPeer->NumberOfConnections() >= 1)
            NetworkError(nullptr, "Internal error while connecting to master server. Too many connected peers.");
        else
            NetworkError(nullptr, "Internal error while attempting to connect to master server.");
        FailedQueryConnect(-3);
        return;
    }
    m_ConnectingToQuery = true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        RakPeerInterface* peer = manager->GetPeer();
        if (peer != nullptr && peer->IsConnected(m_MasterServerAddress) && m_RowIdentifier != -1)
            m_RegistrationDatabaseClient.RemoveRow(
                m_GameType.c_str(), static_cast<uint32_t>(m_RowIdentifier), m_MasterServerAddress);
        if (manager->IsServer() && peer != nullptr)
            peer->DetachPlugin(&m_RegistrationDatabaseClient);
    }
    m_RowIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::Disconnect()
{
    if (m_QueryPeer == nullptr)
        return;
    m_QueryPeer->Shutdown(200, 0, LOW_PRIORITY);
    m_QueryPeer->DetachPlugin(&m_QueryDatabaseClient);
}

void MasterServerInterface::ResetHostState()
{
    m_ConnectingToRegister = false;
    m_Registered = false;
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_QueryPeer == nullptr)
        return;
    const double now = GetServiceClockSeconds();
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() > 1
        && !m_ConnectingToRegister)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_ConnectingToRegister && now - m_LastQueryTime > kQueryPeerIdleSeconds)
        m_QueryPeer->Shutdown(50);
    while (Packet* packet = m_QueryPeer->Receive())
    {
        ProcessPacket(packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    if (m_QueryPeer != nullptr)
        m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = UnresolvedServiceAddress(kMasterServerPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_ConnectingToRegister = false;
    m_ConnectingToQuery = false;
    m_RowIdentifier = -1;
    m_Registered = false;
    m_UpdateRate = kMasterServerDefaultUpdateRate;
    m_DedicatedServer = false;
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    Object* manager = GetManagerFromContext(kMasterServerInterface);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDMasterServerInterface)
        ? static_cast<MasterServerInterface*>(manager)
        : nullptr;
}

MasterServerInterface& GetMasterServerInterface()
{
    return *GetMasterServerInterfacePtr();
}

IMPLEMENT_OBJECT_CLASS(MasterServerInterface)

void RegisterClass_MasterServerInterface()
{
    Object::RegisterInitializeClassCallback(
        kClassIDMasterServerInterface, &MasterServerInterface::RegisterClass, nullptr, nullptr, nullptr);
}
