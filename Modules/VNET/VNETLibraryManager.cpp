#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace VNET
{
namespace
{
std::atomic<NetLibraryManager::BroadcastAddressSource> s_BroadcastSource { nullptr };

template<typename T>
void EraseValue(std::vector<T*>& list, T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
} // namespace

void NetLibraryManager::SetBroadcastAddressSource(BroadcastAddressSource source)
{
    s_BroadcastSource.store(source);
}

NetLibraryManager::NetLibraryManager(const VNETGlobalProfile& profile)
    : m_Profile(profile)
    , m_Initialised(true)
    , m_Buses(profile.MaxPacketSize, profile.ReactorMaximumReceivedMessages, profile.ReactorMaximumSentMessages)
    , m_Reactor(profile)
    , m_ReceivePosition(0)
    , m_IncomingPackets()
    , m_OutgoingPackets()
    , m_BroadcastAddresses()
    , m_BroadcastCount(0)
{
    const BroadcastAddressSource source = s_BroadcastSource.load();
    m_BroadcastCount
        = source != nullptr ? source(m_BroadcastAddresses, 16) : GetHostBroadcastAddresses(m_BroadcastAddresses, 16);
    m_Reactor.StartThread();
}

NetLibraryManager::~NetLibraryManager()
{
    m_Reactor.Stop();
    m_PendingAdd.clear();
    m_PendingRemoval.clear();
    m_Active.clear();
    for (VirtualUserHost* host : m_Hosts)
        DestroyHost(host);
    m_Hosts.clear();
    m_Broadcast.reset();
    m_Initialised = false;
}

void NetLibraryManager::DestroyHost(VirtualUserHost* host)
{
    if (host != nullptr)
        VELTO_DELETE(host, kMemVnet);
}

void NetLibraryManager::OrderAdd(VirtualUserHost* host)
{
    host->m_OrderState = VirtualUserHost::kAddOrdered;
    if (!m_Reactor.AddOrder(host))
    {
        host->m_OrderState = VirtualUserHost::kPendingAdd;
        m_PendingAdd.push_back(host);
    }
}

int NetLibraryManager::AddHost(
    const VNETHostTopology& topology, const char* ip, uint16_t port, int minTimeout, int maxTimeout)
{
    if (minTimeout != 0 || maxTimeout != 0)
    {
        VNET_ERROR("network simulation allowed only for editor or developer build or in debug mode only");
        return -1;
    }
    const size_t connections = topology.MaxDefaultConnections + topology.m_SpecialConfigs.size();
    if (connections < 1 || connections > 65534)
    {
        VNET_ERROR("Number of connections should be > 0 and < 65535");
        return -1;
    }
    // Every pooled buffer holds MaxPacketSize bytes: a larger datagram could not be built.
    uint16_t largest = topology.m_DefaultConfig.PacketSize;
    for (const VNETConnectionConfig& special : topology.m_SpecialConfigs)
        largest = std::max(largest, special.PacketSize);
    if (largest > m_Profile.MaxPacketSize)
    {
        VNET_ERROR("PacketSize {%d} cannot be greater than MaxPacketSize {%d}", static_cast<int>(largest),
            static_cast<int>(m_Profile.MaxPacketSize));
        return -1;
    }
    DispatchHosts();
    int used = 0;
    for (VirtualUserHost* host : m_Hosts)
        used += host != nullptr ? 1 : 0;
    if (used >= kMaxHosts)
    {
        VNET_ERROR("maximum hosts cannot exceed {%d}", kMaxHosts);
        return -1;
    }
    VirtualUserHost* host = VELTO_NEW(VirtualUserHost, kMemVnet)(topology, &m_Buses, &m_Counters);
    int id = static_cast<int>(std::find(m_Hosts.begin(), m_Hosts.end(), nullptr) - m_Hosts.begin());
    if (id == static_cast<int>(m_Hosts.size()))
        m_Hosts.push_back(nullptr);
    host->SetHostId(id);
    if (!host->Init(ip, port))
    {
        DestroyHost(host);
        if (id == static_cast<int>(m_Hosts.size()) - 1)
            m_Hosts.pop_back();
        return -1;
    }
    m_Hosts[id] = host;
    const bool wasIdle = m_Active.empty();
    OrderAdd(host);
    if (wasIdle)
        m_Reactor.Resume();
    DispatchHosts();
    return id;
}

int NetLibraryManager::AddWsHost(const VNETHostTopology&, const char*, uint16_t)
{
    VNET_ERROR("web socket server has not been supported for this platform");
    return -1;
}

bool NetLibraryManager::RemoveHost(int hostId)
{
    if (m_Hosts.empty())
    {
        VNET_ERROR("host id out of bound id {%d} no host exists", hostId);
        return false;
    }
    if (hostId < 0 || hostId >= static_cast<int>(m_Hosts.size()))
    {
        VNET_ERROR("host id out of bound id {%d} max id {%d}", hostId, static_cast<int>(m_Hosts.size()) - 1);
        return false;
    }
    VirtualUserHost* host = m_Hosts[hostId];
    if (host == nullptr || host->m_Deleted)
    {
        VNET_ERROR("host id {%d} has been already deleted", hostId);
        return false;
    }
    switch (host->m_OrderState)
    {
    case VirtualUserHost::kPendingAdd:
        EraseValue(m_PendingAdd, host);
        m_Hosts[hostId] = nullptr;
        DestroyHost(host);
        break;
    case VirtualUserHost::kAddOrdered:
        host->m_Deleted = true;
        m_PendingRemoval.push_back(host);
        break;
    case VirtualUserHost::kRemovalOrdered:
        host->m_Deleted = true;
        VNET_ERROR("host id {%d} has been already in removed queue, wait for notification please", hostId);
        return false;
    case VirtualUserHost::kActive:
        host->m_OrderState = VirtualUserHost::kRemovalOrdered;
        EraseValue(m_Active, host);
        host->m_Deleted = true;
        if (!m_Reactor.AddOrder(host))
        {
            host->m_OrderState = VirtualUserHost::kActive;
            m_PendingRemoval.push_back(host);
        }
        break;
    }
    DispatchHosts();
    return true;
}

bool NetLibraryManager::DispatchHosts()
{
    bool running = true;
    if (VirtualUserHost* result = m_Reactor.GetOrderResult())
    {
        if (result->m_OrderState == VirtualUserHost::kAddOrdered)
        {
            result->m_OrderState = VirtualUserHost::kActive;
            m_Active.push_back(result);
        }
        else if (result->m_OrderState == VirtualUserHost::kRemovalOrdered)
        {
            const int id = result->GetHostId();
            if (id >= 0 && id < static_cast<int>(m_Hosts.size()) && m_Hosts[id] == result)
                m_Hosts[id] = nullptr;
            DestroyHost(result);
        }
        if (m_Active.empty() && m_PendingAdd.empty() && m_PendingRemoval.empty())
        {
            m_Reactor.Suspend();
            running = false;
        }
    }
    for (size_t i = 0; i < m_PendingAdd.size();)
    {
        VirtualUserHost* host = m_PendingAdd[i];
        host->m_OrderState = VirtualUserHost::kAddOrdered;
        if (m_Reactor.AddOrder(host))
            m_PendingAdd.erase(m_PendingAdd.begin() + static_cast<long>(i));
        else
        {
            host->m_OrderState = VirtualUserHost::kPendingAdd;
            ++i;
        }
    }
    for (size_t i = 0; i < m_PendingRemoval.size();)
    {
        VirtualUserHost* host = m_PendingRemoval[i];
        if (host->m_OrderState == VirtualUserHost::kAddOrdered)
        {
            ++i;
            continue;
        }
        host->m_OrderState = VirtualUserHost::kRemovalOrdered;
        EraseValue(m_Active, host);
        if (m_Reactor.AddOrder(host))
            m_PendingRemoval.erase(m_PendingRemoval.begin() + static_cast<long>(i));
        else
        {
            host->m_OrderState = VirtualUserHost::kActive;
            ++i;
        }
    }
    return running;
}

VirtualUserHost* NetLibraryManager::CheckHost(int hostId, uint8_t* error)
{
    if (hostId == kWebSocketHostId)
    {
        VNET_ERROR("web socket host doesn't exist");
        *error = kVNETWrongHost;
        return nullptr;
    }
    if (hostId < 0 || hostId >= static_cast<int>(m_Hosts.size()))
    {
        VNET_ERROR("host id out of bound id {%d} max id should be greater 0 and less than {%d}", hostId,
            static_cast<int>(m_Hosts.size()));
        *error = kVNETWrongHost;
        return nullptr;
    }
    VirtualUserHost* host = m_Hosts[hostId];
    if (host == nullptr || host->m_Deleted)
    {
        VNET_ERROR("host id {%d} has been already deleted", hostId);
        *error = kVNETWrongHost;
        return nullptr;
    }
    return host;
}

uint16_t NetLibraryManager::GetHostPort(int hostId)
{
    uint8_t error = 0;
    VirtualUserHost* host = CheckHost(hostId, &error);
    return host != nullptr ? host->GetNetworkHost()->GetPort() : 0;
}

uint16_t NetLibraryManager::Connect(int hostId, const char* address, uint16_t port, uint16_t specialId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->Connect(address, port, specialId, error) : 0;
}

uint16_t NetLibraryManager::ConnectSockAddr(
    int hostId, const sockaddr* address, uint32_t length, uint16_t specialId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->ConnectSockAddr(address, length, specialId, error) : 0;
}

uint16_t NetLibraryManager::ConnectWithSimulator(int, const char*, uint16_t, uint16_t, uint8_t*)
{
    VNET_ERROR("network simulation allowed only for editor or developer build or in debug mode only");
    return 0;
}

bool NetLibraryManager::Disconnect(int hostId, uint16_t connectionId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr && host->Disconnect(connectionId, error);
}

bool NetLibraryManager::Send(
    int hostId, uint16_t connectionId, uint8_t channelId, const uint8_t* data, int length, uint8_t* error)
{
    if (length == 0)
    {
        VNET_ERROR("Cannot send message of 0 bytes length");
        *error = kVNETBadMessage;
        return false;
    }
    if (length < 0 || length >= static_cast<int>(kMaxMessageSize) + 1)
    {
        VNET_ERROR("Max message size cannot be greater than %d", static_cast<int>(kMaxMessageSize));
        *error = kVNETMessageToLong;
        return false;
    }
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr && host->Send(connectionId, channelId, data, static_cast<uint16_t>(length), error);
}

bool NetLibraryManager::StartSendMulticast(
    int hostId, uint8_t channelId, const uint8_t* data, int length, uint8_t* error)
{
    if (length == 0)
    {
        VNET_ERROR("Cannot send message of 0 bytes length");
        *error = kVNETBadMessage;
        return false;
    }
    if (length < 0 || length >= static_cast<int>(kMaxMessageSize) + 1)
    {
        VNET_ERROR("Max message size cannot be greater than %d", static_cast<int>(kMaxMessageSize));
        *error = kVNETMessageToLong;
        return false;
    }
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr && host->StartSendMulticast(channelId, data, static_cast<uint16_t>(length), error);
}

bool NetLibraryManager::SendMulticast(int hostId, uint16_t connectionId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr && host->SendMulticast(connectionId, error);
}

bool NetLibraryManager::FinishSendMulticast(int hostId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr && host->FinishSendMulticast(error);
}

int NetLibraryManager::PopData(int* hostId, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer,
    uint32_t capacity, int* receivedSize, uint8_t* error)
{
    if (!DispatchHosts())
        return kVNETNothing;
    const int count = static_cast<int>(m_Active.size());
    if (count == 0)
        return kVNETNothing;
    const int start = m_ReceivePosition % count;
    for (int step = 0; step < count; ++step)
    {
        const int index = (start + step) % count;
        VirtualUserHost* host = m_Active[index];
        const int result = host->PopData(connectionId, channelId, buffer, capacity, receivedSize, error);
        if (result != kVNETNothing)
        {
            *hostId = host->GetHostId();
            m_ReceivePosition = index + 1 < count ? index + 1 : 0;
            return result;
        }
    }
    return kVNETNothing;
}

int NetLibraryManager::PopDataFromHost(int hostId, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer,
    uint32_t capacity, int* receivedSize, uint8_t* error)
{
    DispatchHosts();
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->PopData(connectionId, channelId, buffer, capacity, receivedSize, error)
                           : kVNETNothing;
}

bool NetLibraryManager::StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion,
    const uint8_t* payload, int length, int intervalMs, uint8_t* error)
{
    if (broadcastPort < 1 || broadcastPort > 65534 || key < 0 || version < 0 || subversion < 0)
    {
        VNET_ERROR("check parameters, all parameters should be > 0 and broadcastPort < 0xFFFF, key, version, "
                   "subversion < 0xFFFFFFFF");
        *error = kVNETWrongOperation;
        return false;
    }
    VirtualUserHost* host = CheckHost(hostId, error);
    if (host == nullptr)
        return false;
    if (m_BroadcastCount <= 0)
    {
        VNET_ERROR("By some reason host doesn't have broadcast addreses");
        *error = kVNETWrongOperation;
        return false;
    }
    if (length < 0 || length + kBroadcastHeaderSize > m_Profile.MaxPacketSize)
    {
        VNET_ERROR("Broadcast message is too long to be sent");
        *error = kVNETMessageToLong;
        return false;
    }
    if (m_Broadcast == nullptr)
    {
        std::unique_ptr<LocalBroadcastDiscoveryHost> sender(new LocalBroadcastDiscoveryHost());
        sender->socket.reset(new UdpSocket());
        if (!sender->socket->IsOpen() || !sender->socket->Open(nullptr, 0))
        {
            VNET_ERROR("Cannot open broadcasting socket");
            *error = kVNETNoResources;
            return false;
        }
        if (!sender->socket->SetBroadcast())
        {
            VNET_ERROR("Cannot set broadcast option for socket");
            *error = kVNETNoResources;
            return false;
        }
        m_Broadcast = std::move(sender);
        m_Reactor.SetBroadcastDiscovery(m_Broadcast.get(), m_BroadcastAddresses, m_BroadcastCount);
    }
    else if (m_Broadcast->state.load() != LocalBroadcastDiscoveryHost::kStopped)
    {
        VNET_ERROR("Broadcast discovery has been already running. Stop discovery first before repeat this call");
        *error = kVNETWrongOperation;
        return false;
    }
    LocalBroadcastDiscoveryHost& sender = *m_Broadcast;
    sender.port = static_cast<uint16_t>(ByteSwapped(static_cast<uint16_t>(broadcastPort)));
    sender.interval = static_cast<uint32_t>(intervalMs);
    sender.lastSendTime = GetCurrentTimeStamp() - sender.interval;
    sender.packet.assign(kBroadcastHeaderSize + length, 0);
    uint8_t* bytes = sender.packet.data();
    bytes[2] = kLocalBroadcast;
    StoreBigEndian<uint16_t>(bytes + 3, host->GetNetworkHost()->GetPort());
    StoreBigEndian<int32_t>(bytes + 5, key);
    StoreBigEndian<int32_t>(bytes + 41, version);
    StoreBigEndian<int32_t>(bytes + 45, subversion);
    if (payload != nullptr && length > 0)
        memcpy(bytes + kBroadcastHeaderSize, payload, length);
    sender.length = static_cast<uint16_t>(kBroadcastHeaderSize + (payload != nullptr ? length : 0));
    sender.state.store(LocalBroadcastDiscoveryHost::kRunning);
    return true;
}

void NetLibraryManager::StopBroadcastDiscovery()
{
    if (m_Broadcast == nullptr)
    {
        VNET_ERROR("Broadcasting socket doesn't exist");
        return;
    }
    int running = LocalBroadcastDiscoveryHost::kRunning;
    m_Broadcast->state.compare_exchange_strong(running, LocalBroadcastDiscoveryHost::kStopRequested);
}

bool NetLibraryManager::IsBroadcastDiscoveryRunning() const
{
    return m_Broadcast != nullptr && m_Broadcast->state.load() != LocalBroadcastDiscoveryHost::kStopped;
}

void NetLibraryManager::Update()
{
    if (m_Reactor.GetModel() != Reactor::kPollReactor)
        VNET_ERROR("This function should be called with kPollReactor model only");
    m_Reactor.Run();
}

void NetLibraryManager::SetPacketStat(int direction, int messageType, int count)
{
    if (messageType < 0 || messageType > 254)
        return;
    if (direction == 0)
        m_IncomingPackets[messageType] = count;
    else if (direction == 1)
        m_OutgoingPackets[messageType] = count;
}

int NetLibraryManager::GetCurrentPacketCountIncoming(int messageType) const
{
    return messageType >= 0 && messageType <= 254 ? m_IncomingPackets[messageType] : 0;
}

int NetLibraryManager::GetCurrentPacketCountOutgoing(int messageType) const
{
    return messageType >= 0 && messageType <= 254 ? m_OutgoingPackets[messageType] : 0;
}

void NetLibraryManager::ClearCurrentPacketCount()
{
    memset(m_IncomingPackets, 0, sizeof(m_IncomingPackets));
    memset(m_OutgoingPackets, 0, sizeof(m_OutgoingPackets));
}

void NetLibraryManager::ResetStatistic()
{
    m_Counters.incomingMessages.store(0);
    m_Counters.outgoingMessages.store(0);
}

int NetLibraryManager::GetNetIOTimeuS() const
{
    return static_cast<int>(m_Reactor.GetAveragedRoundTime() * 1000.0);
}

uint32_t NetLibraryManager::GetNetworkTimestamp() const
{
    return GetCurrentTimeStamp();
}

uint32_t NetLibraryManager::GetCurrentRtt(int hostId, uint16_t connectionId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetCurrentRtt(connectionId, error) : 0;
}

uint32_t NetLibraryManager::GetNetworkLostPacketNum(int hostId, uint16_t connectionId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetNetworkLostPacketNum(connectionId, error) : 0;
}

uint32_t NetLibraryManager::GetPacketSentRate(int hostId, uint16_t connectionId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetPacketSentRate(connectionId, error) : 0;
}

uint32_t NetLibraryManager::GetPacketReceivedRate(int hostId, uint16_t connectionId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetPacketReceivedRate(connectionId, error) : 0;
}

uint32_t NetLibraryManager::GetRemotePacketReceivedRate(int hostId, uint16_t connectionId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetRemotePacketReceivedRate(connectionId, error) : 0;
}

uint32_t NetLibraryManager::GetRemoteDelayTimeMS(int hostId, uint16_t connectionId, int32_t remoteTime, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetRemoteDelayTimeMS(connectionId, remoteTime, error) : 0;
}

int NetLibraryManager::GetConnectionInfo(int hostId, uint16_t connectionId, char* hostText, size_t size, int* port,
    uint64_t* networkId, uint16_t* dstNode, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetConnectionInfo(connectionId, hostText, size, port, networkId, dstNode, error) : 0;
}

bool NetLibraryManager::ConnectAsNetworkHost(int hostId, const char* relayAddress, uint16_t relayPort,
    uint64_t networkId, uint64_t sourceId, uint16_t nodeId, uint8_t* error)
{
    uint8_t ignored = 0;
    VirtualUserHost* host = CheckHost(hostId, &ignored);
    if (host == nullptr)
    {
        VNET_ERROR("Host doesn't exist");
        *error = kVNETWrongChannel;
        return false;
    }
    return host->ConnectAsNetworkHost(relayAddress, relayPort, networkId, sourceId, nodeId, error);
}

void NetLibraryManager::DisconnectNetworkHost(int hostId, uint8_t* error)
{
    if (VirtualUserHost* host = CheckHost(hostId, error))
        host->DisconnectNetworkHost(error);
}

int NetLibraryManager::PopRelayHostData(int hostId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->PopRelayHostData(error) : kVNETNothing;
}

uint16_t NetLibraryManager::ConnectToNetworkPeer(int hostId, const char* relayAddress, uint16_t relayPort,
    uint16_t specialId, uint16_t relaySlotId, uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
    uint32_t bytesPerSecond, float bucketSizeFactor, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->ConnectToNetworkPeer(relayAddress, relayPort, specialId, relaySlotId, networkId,
               sourceId, nodeId, bytesPerSecond, bucketSizeFactor, error)
                           : 0;
}

void NetLibraryManager::SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t* error)
{
    if (VirtualUserHost* host = CheckHost(hostId, error))
        host->SetBroadcastCredentials(key, version, subversion);
}

int NetLibraryManager::GetBroadcastConnectionInfo(int hostId, char* hostText, size_t size, int* port, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetBroadcastConnectionInfo(hostText, size, port, error) : -1;
}

void NetLibraryManager::GetBroadcastConnectionMessage(
    int hostId, uint8_t* buffer, uint32_t capacity, int* length, uint8_t* error)
{
    if (VirtualUserHost* host = CheckHost(hostId, error))
        host->GetBroadcastConnectionMessage(buffer, capacity, length, error);
}

int NetLibraryManager::GetOutgoingMessages(int hostId, uint8_t* error)
{
    VirtualUserHost* host = CheckHost(hostId, error);
    return host != nullptr ? host->GetOutGoingMessages() : 0;
}
} // namespace VNET
