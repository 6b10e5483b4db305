#include "Modules/Networking/NetworkManager.h"

#include "Modules/Networking/ConnectionTester.h"
#include "Modules/Networking/MasterServerInterface.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/NetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Modules/Networking/ServiceAddresses.h"
#include "Platform/RakNet/GetTime.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/GUIDTransfer.h"

#include <algorithm>

namespace
{
const int kViewIDBatchSize = 50;
const double kInternalConnectTimeout = 5.0;
// The parameter class of the network script messages: a player id or an error number.
const int kNetworkMessageParameter = 100000;

NetworkMessageObserver s_MessageObserver = nullptr;
// Every manager with a peer, so that the layer's calls by name find theirs.
std::vector<NetworkManager*> s_Managers;
// The scripts' RPC names, for managers made after they were registered.
std::vector<std::string> s_ScriptRPCNames;
INetworkScriptRPC* s_ScriptRPC = nullptr;
} // namespace

void SetNetworkScriptRPC(INetworkScriptRPC* scripts)
{
    s_ScriptRPC = scripts;
}

INetworkScriptRPC* GetNetworkScriptRPC()
{
    return s_ScriptRPC;
}

void RegisterRPC(const char* name)
{
    if (name == nullptr || std::find(s_ScriptRPCNames.begin(), s_ScriptRPCNames.end(), name) != s_ScriptRPCNames.end())
        return;
    s_ScriptRPCNames.push_back(name);
    for (NetworkManager* manager : s_Managers)
        manager->RegisterRPC(name);
}

void SetNetworkMessageObserverForTests(NetworkMessageObserver observer)
{
    s_MessageObserver = observer;
}

void SendNetworkMessageToEveryone(const MessageIdentifier& message, int value)
{
    if (s_MessageObserver != nullptr)
        s_MessageObserver(message, value);
    MessageData data;
    data.SetData(value, kNetworkMessageParameter);
    Velto::SendMessageToEveryone(message, data);
}

NetworkManager::NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_DebugLevel(0)
    , m_SendRate(15.0f)
    , m_Peer(RakNetworkFactory::GetRakPeerInterface())
    , m_Packet(nullptr)
    , m_MessageQueueRunning(true)
    , m_LastSendTime(-1.0)
    , m_PeerType(kDisconnected)
    , m_PlayerID(-1)
    , m_HighestPlayerID(0)
    , m_MinimumAllocatableViewIDs(100)
    , m_LevelPrefix(0)
    , m_ServerAddress(UNASSIGNED_SYSTEM_ADDRESS)
    , m_SendingGroups(0)
    , m_MaxConnections(0)
    , m_PingingForInternalConnect(false)
    , m_InternalConnectStart(0.0)
    , m_UseNat(false)
    , m_FacilitatorAddress(UnresolvedServiceAddress(kFacilitatorPort))
    , m_OldFacilitatorAddress(UNASSIGNED_SYSTEM_ADDRESS)
    , m_OldMasterServerAddress(UNASSIGNED_SYSTEM_ADDRESS)
    , m_NATTargetGUID(UNASSIGNED_RAKNET_GUID)
    , m_ConnectionTester(nullptr)
    , m_ConnTesterAddress(UnresolvedServiceAddress(kConnectionTesterPort))
    , m_LastTestResult(-1)
    , m_ProxyAddress(UnresolvedServiceAddress(kProxyPort))
    , m_UseProxy(false)
    , m_RelayPort(0)
{
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", &NetworkManager::RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", &NetworkManager::RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &NetworkManager::RPCNetworkDestroy);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &NetworkManager::RPCNetworkInstantiate);
    for (const std::string& name : s_ScriptRPCNames)
        RegisterRPC(name.c_str());
    m_Peer->SetOccasionalPing(true);
    s_Managers.push_back(this);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    VELTO_DELETE(m_ConnectionTester, kMemNetwork);
    s_Managers.erase(std::remove(s_Managers.begin(), s_Managers.end(), this), s_Managers.end());
    for (NetworkView* view : m_AllViews)
        view->DetachFromManager();
    if (m_Peer != nullptr)
        RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
}

NetworkManager* NetworkManager::FindManagerOfPeer(const RakPeerInterface* peer)
{
    for (NetworkManager* manager : s_Managers)
        if (manager->m_Peer == peer && peer != nullptr)
            return manager;
    return nullptr;
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_SendRate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_SendRate = 15.0f;
    m_AssetToPrefab.clear();
}

void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetAssetToPrefab(m_AssetToPrefab);
}

void NetworkManager::SetAssetToPrefab(const AssetToPrefab& map)
{
    if (&map != &m_AssetToPrefab)
        m_AssetToPrefab = map;
    // The first asset of a prefab in map order names it.
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset.insert(std::make_pair(entry.second, entry.first));
}

void NetworkManager::MainThreadCleanup()
{
    m_PingQueue.ReleaseQueued();
    if (m_Peer != nullptr)
    {
        RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
        m_Peer = nullptr;
    }
    s_Managers.erase(std::remove(s_Managers.begin(), s_Managers.end(), this), s_Managers.end());
    for (NetworkView* view : m_AllViews)
        view->DetachFromManager();
    m_AllViews.clear();
    m_SyncViews.clear();
    m_NonSyncViews.clear();
    Super::MainThreadCleanup();
}

int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    const unsigned short slots = static_cast<unsigned short>(connections < 0 ? 2 : connections + 2);
    SocketDescriptor descriptor(static_cast<unsigned short>(listenPort), m_BindAddress.c_str());
    if (!m_Peer->Startup(slots, 1, &descriptor, 1))
    {
        NetworkError(nullptr, "Failed to initialize network interface. Is the listen port already in use?");
        return -2;
    }
    m_Peer->SetMaximumIncomingConnections(static_cast<unsigned short>(connections < 0 ? 0 : connections));
    m_PlayerID = 0;
    m_SendingGroups = 0xFFFFFFFFu;
    m_HighestPlayerID = 0;
    m_NetworkViewIDAllocator.Clear(kViewIDBatchSize, m_MinimumAllocatableViewIDs, 0, -1);
    m_NetworkViewIDAllocator.FeedAvailableBatchOnServer(m_NetworkViewIDAllocator.AllocateBatch(0));
    m_PeerType = kServer;
    NetworkInfo(nullptr, "Running as server. Player ID is 0.");

    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorAddress)
        && (!ResolveFacilitatorAddress()
            || !m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, nullptr, 0)))
        NetworkError(nullptr, "Failed to connect to NAT facilitator\n");
    if (!m_UseProxy)
    {
        SendNetworkMessageToEveryone(kServerInitialized, 0);
        return 0;
    }
    // The server is announced when the proxy answers its init request.
    if (!ResolveProxyAddress()
        || !m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword.c_str(),
            static_cast<int>(m_ProxyPassword.size())))
        NetworkError(nullptr, "Failed to connect to proxy server at %s.", m_ProxyAddress.ToString());
    return 0;
}

bool NetworkManager::StartClientPeer(int localPort)
{
    SocketDescriptor descriptor(static_cast<unsigned short>(localPort), m_BindAddress.c_str());
    if (m_Peer->IsActive() || m_Peer->Startup(2, 1, &descriptor, 1))
        return true;
    NetworkError(nullptr, "Failed to initialize network connection before connecting.");
    return false;
}

int NetworkManager::Connect(const std::string& ip, int remotePort, int localPort, const std::string& password)
{
    Disconnect(200, true);
    if (!StartClientPeer(localPort))
        return -2;
    return ConnectToAddress(ip, remotePort, password);
}

int NetworkManager::ConnectToAddress(const std::string& ip, int remotePort, const std::string& password)
{
    SetUseNat(false);
    if (m_UseProxy)
    {
        if (!ResolveProxyAddress()
            || !m_Peer->Connect(m_ProxyAddress.ToString(false), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                static_cast<int>(m_ProxyPassword.size())))
        {
            NetworkError(nullptr, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString());
            return -2;
        }
        NetworkInfo(nullptr, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString());
        SystemAddress server = UNASSIGNED_SYSTEM_ADDRESS;
        if (server.SetBinaryAddress(ip.c_str()))
        {
            server.port = static_cast<unsigned short>(remotePort);
            m_ServerAddress = server;
        }
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(ip.c_str(), static_cast<unsigned short>(remotePort), password.c_str(),
                 static_cast<int>(password.size())))
    {
        NetworkError(nullptr,
            "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
            "connections.");
        return -3;
    }
    NetworkInfo(nullptr, "Running as client. No player ID set yet.");
    return 0;
}

int NetworkManager::Connect(
    const std::vector<std::string>& ips, int remotePort, int localPort, const std::string& password)
{
    if (ips.size() == 1)
        return Connect(ips[0], remotePort, localPort, password);
    if (ips.empty())
    {
        NetworkError(nullptr, "Empty host IP list given in Connect\n");
        return -4;
    }
    if (!password.empty())
        m_ServerPassword = password;
    // Every address is pinged; the first to answer is connected to (or none after five seconds).
    for (const std::string& ip : ips)
    {
        if (ip.empty())
            continue;
        if (!StartClientPeer(localPort))
            return -2;
        m_Peer->Ping(ip.c_str(), static_cast<unsigned short>(remotePort), false);
        m_PingingForInternalConnect = true;
        m_InternalConnectStart = GetTime();
    }
    return 0;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetParams)
{
    if (m_Peer == nullptr)
        return;
    // The master server client registers the context's manager only.
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    if (masterServer != nullptr && GetNetworkManagerPtr() == this)
    {
        masterServer->UnregisterHost();
        masterServer->Disconnect();
    }
    m_Peer->Shutdown(static_cast<unsigned int>(timeoutMs < 0 ? 0 : timeoutMs), 0, LOW_PRIORITY);
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendNetworkMessageToEveryone(kDisconnectedFromServer, ID_DISCONNECTION_NOTIFICATION);
    if (resetParams)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = UNASSIGNED_SYSTEM_ADDRESS;
    m_ServerPassword.clear();
    m_HighestPlayerID = 0;
    m_PlayerID = -1;
    m_LastSendTime = -1.0;
    m_PingingForInternalConnect = false;
    m_UsedInitIndices.clear();
    m_RPCBuffer.clear();
    for (NetworkView* view : m_AllViews)
        view->ClearInitStateAndOwner();
}

void NetworkManager::NetworkUpdate()
{
    if (m_Peer == nullptr)
        return;
    m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    if (m_PingingForInternalConnect && GetTime() - m_InternalConnectStart > kInternalConnectTimeout)
    {
        m_PingingForInternalConnect = false;
        NetworkError(nullptr, "Unable to connect internally to NAT target(s), no response.");
        SendNetworkMessageToEveryone(kConnectionAttemptFailed, -5);
    }
    if (m_ConnectionTester != nullptr)
        m_LastTestResult = m_ConnectionTester->Update();
    m_PingQueue.Update();
    while (m_Packet != nullptr)
    {
        DispatchPacket();
        m_Peer->DeallocatePacket(m_Packet);
        m_Packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
    if (m_Peer->IsActive())
    {
        const TimeManager* time = GetTimeManagerPtr();
        const double realtime = time != nullptr ? time->GetRealtime() : GetTime();
        if (m_SendRate > 0.0f && realtime > 1.0 / m_SendRate + m_LastSendTime && m_Peer->NumberOfConnections() > 0)
        {
            // A copy: sending may run scripts that enable or disable views.
            const std::vector<NetworkView*> views = m_SyncViews;
            for (NetworkView* view : views)
            {
                if (!MaySend(static_cast<int>(view->GetGroup())))
                    continue;
                if (IsServer())
                    view->SendToAllButOwner();
                else if (IsClient() && view->GetOwnerAddress() == GetPlayerAddress())
                    view->Send(m_ServerAddress, false);
            }
            m_LastSendTime = realtime;
        }
    }
    RakSleep(0);
}

void NetworkManager::DispatchPacket()
{
    // The master server's messages on this peer are the registration's.
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    if (masterServer != nullptr && GetNetworkManagerPtr() == this
        && m_Packet->systemAddress == masterServer->GetMasterServerAddress())
        masterServer->ProcessPacket(m_Packet);
    else
        ProcessPacket(GetPacketMessageID(m_Packet->data, m_Packet->length));
}

void NetworkManager::ProcessPacketForTests(Packet* packet)
{
    m_Packet = packet;
    DispatchPacket();
    m_Packet = nullptr;
}

void NetworkManager::NetworkOnApplicationQuit()
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->GetShouldQuit())
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = UnresolvedServiceAddress(kFacilitatorPort);
    m_ConnTesterAddress = UnresolvedServiceAddress(kConnectionTesterPort);
    VELTO_DELETE(m_ConnectionTester, kMemNetwork);
    m_LastTestResult = -1;
    m_MaxConnections = 0;
    m_PingQueue.WaitForEnd();
    m_ProxyAddress = UnresolvedServiceAddress(kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
    {
        NetworkError(nullptr, "You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->InitializeSecurity();
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.c_str(), static_cast<int>(password.size()));
}

std::string NetworkManager::GetIncomingPassword() const
{
    int length = 0;
    m_Peer->GetIncomingPassword(nullptr, &length);
    std::string password(static_cast<size_t>(length), '\0');
    if (length > 0)
        m_Peer->GetIncomingPassword(&password[0], &length);
    return password;
}

bool NetworkManager::IsPasswordProtected() const
{
    int length = 0;
    m_Peer->GetIncomingPassword(nullptr, &length);
    return length != 0;
}

void NetworkManager::SetMaxConnections(int connections)
{
    if (connections == -1)
        connections = m_Peer->NumberOfConnections();
    if (connections < 0)
        connections = 0;
    m_Peer->SetMaximumIncomingConnections(static_cast<unsigned short>(connections));
    m_MaxConnections = connections;
}

void NetworkManager::SetMinimumAllocatableViewIDs(int count)
{
    m_MinimumAllocatableViewIDs = count;
    m_NetworkViewIDAllocator.SetMinAvailableViewIDs(count);
}

double NetworkManager::GetTime() const
{
    return static_cast<double>(RakNet::GetTimeMS()) / 1000.0;
}

uint64_t NetworkManager::GetTimestamp() const
{
    return RakNet::GetTime();
}

void NetworkManager::SetSimulation(int simulation)
{
    switch (simulation)
    {
    case kBroadband:
        m_Peer->ApplyNetworkSimulator(1000000, 20, 0);
        break;
    case kDSL:
        m_Peer->ApplyNetworkSimulator(700000, 40, 0);
        break;
    case kISDN:
        m_Peer->ApplyNetworkSimulator(128000, 60, 0);
        break;
    case kDialUp:
        m_Peer->ApplyNetworkSimulator(56000, 150, 100);
        break;
    default:
        m_Peer->ApplyNetworkSimulator(0, 0, 0);
        break;
    }
}

std::string NetworkManager::GetStats(int index) const
{
    RakNetStatistics statistics;
    char text[8000];
    if (IsServer())
    {
        if (index < 0 || index >= static_cast<int>(m_Players.size())
            || !m_Peer->GetStatistics(m_Players[static_cast<size_t>(index)].playerAddress, &statistics))
            return std::string();
        StatisticsToString(&statistics, text, sizeof(text), 1);
        char header[32];
        snprintf(header, sizeof(header), "Player %d\n", m_Players[static_cast<size_t>(index)].playerIndex);
        return std::string(header) + text;
    }
    if (IsClient() && m_Peer->GetStatistics(m_ServerAddress, &statistics))
    {
        StatisticsToString(&statistics, text, sizeof(text), 1);
        return text;
    }
    return std::string();
}

NetworkManager* GetNetworkManagerPtr()
{
    Object* manager = GetManagerFromContext(kNetworkManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDNetworkManager) ? static_cast<NetworkManager*>(manager)
                                                                                : nullptr;
}

NetworkManager& GetNetworkManager()
{
    return *GetNetworkManagerPtr();
}

IMPLEMENT_OBJECT_CLASS(NetworkManager)

void RegisterClass_NetworkManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDNetworkManager, &NetworkManager::RegisterClass, nullptr, nullptr, nullptr);
}
