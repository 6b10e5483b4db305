#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUserHost.h"
#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstring>
#include <netinet/in.h>

namespace VNET
{
bool VirtualUserHost::StartSendMulticast(uint8_t channelId, const uint8_t* data, uint16_t length, uint8_t* error)
{
    if (m_MulticastCount != 0)
    {
        VNET_ERROR("Previous multicast sending has not finished yet");
        *error = kVNETWrongOperation;
        return false;
    }
    const ConnectionConfig& config = m_Topology.m_Default;
    if (channelId >= config.m_ChannelCount)
    {
        VNET_ERROR("Channel not exist");
        *error = kVNETWrongChannel;
        return false;
    }
    if (data == nullptr)
    {
        VNET_ERROR("Data buffer is not initialized");
        *error = kVNETWrongOperation;
        return false;
    }
    const QosDescriptor qos = convert_qos(config.GetChannels()[channelId]);
    const uint32_t maxLength = config.m_Config.PacketSize - kMaxHeaderSize;
    if (!qos.IsFragmented() && (length > maxLength || (length & 0x8000) != 0))
    {
        VNET_ERROR("Multicast message is too long, maximum message length should be less then {%d}",
            static_cast<int>(maxLength));
        *error = kVNETMessageToLong;
        return false;
    }
    const uint32_t fragmentSize = qos.IsFragmented() ? std::max<uint32_t>(1, config.m_Config.FragmentSize) : length;
    const uint32_t count = qos.IsFragmented() ? (length + fragmentSize - 1) / fragmentSize : 1;
    if (count > 32)
    {
        // The prepared-buffer table holds 32 fragments.
        VNET_ERROR("Multicast message is too long, maximum message length should be less then {%d}",
            static_cast<int>(32 * fragmentSize));
        *error = kVNETMessageToLong;
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t slice
            = qos.IsFragmented() ? std::min<uint32_t>(fragmentSize, length - i * fragmentSize) : length;
        VnetMemoryBuffer* buffer = m_Buses->m_SentMessages.ProducerAcquire();
        if (buffer == nullptr || buffer->capacity < qos.headerSize + slice)
        {
            m_Buses->m_SentMessages.ProducerRelease(buffer);
            for (uint32_t taken = 0; taken < i; ++taken)
                m_Buses->m_SentMessages.ProducerRelease(m_Multicast[taken]);
            if (qos.IsFragmented())
                VNET_ERROR("no free memory for long message");
            else
                VNET_ERROR("No memory to allocate message with len {%d} ", static_cast<int>(length));
            *error = kVNETNoResources;
            return false;
        }
        memcpy(buffer->data + qos.headerSize, data + i * fragmentSize, slice);
        buffer->length = static_cast<uint16_t>(qos.headerSize + slice);
        m_Multicast[i] = buffer;
        m_MulticastLengths[i] = buffer->length;
    }
    m_MulticastCount = static_cast<uint8_t>(count);
    m_MulticastChannel = channelId;
    return true;
}

bool VirtualUserHost::SendMulticast(uint16_t connectionId, uint8_t* error)
{
    const uint16_t specials = static_cast<uint16_t>(m_Topology.m_Special.size());
    if (connectionId <= specials)
    {
        VNET_ERROR("Only default connection can be used for multicast or broadcast sending");
        *error = kVNETWrongConnection;
        return false;
    }
    if (connectionId >= m_Topology.m_SlotCount)
    {
        VNET_ERROR("Connection Id is too large");
        *error = kVNETWrongConnection;
        return false;
    }
    if (m_MulticastCount == 0)
    {
        VNET_ERROR("No multicast/brodacst messages were initialized");
        *error = kVNETWrongOperation;
        return false;
    }
    UsrConnection& connection = m_UsrConnections[connectionId];
    if (connection.state.load() != kStateConnected)
    {
        *error = kVNETWrongConnection;
        return false;
    }
    UsrChannel& channel = connection.channels[m_MulticastChannel];
    if (!channel.qos.IsFragmented())
    {
        UserMessageEvent* event = MakeEvent(connectionId, m_MulticastChannel, m_Multicast[0], m_MulticastLengths[0]);
        if (event == nullptr)
        {
            *error = kVNETNoResources;
            return false;
        }
        m_Multicast[0]->refCount.fetch_add(1);
        if (!QueueEvent(connection, channel, event))
        {
            *error = kVNETNoResources;
            return false;
        }
        return true;
    }
    const uint32_t room
        = connection.config->m_Config.MaxSentMessageQueueSize - static_cast<uint32_t>(connection.sendQueue->Size());
    if (m_MulticastCount > room || !m_SentEvents.HasRoomFor(m_MulticastCount))
    {
        *error = kVNETNoResources;
        return false;
    }
    FragmentedMessageContext* context = channel.fragments;
    if (++context->sendId == 0)
        context->sendId = 1;
    for (uint8_t i = 0; i < m_MulticastCount; ++i)
    {
        UserMessageEvent* event = MakeEvent(connectionId, m_MulticastChannel, m_Multicast[i], m_MulticastLengths[i]);
        m_Multicast[i]->refCount.fetch_add(1);
        event->fragmentId = context->sendId;
        event->fragmentCount = m_MulticastCount;
        event->fragmentIndex = i;
        connection.sendQueue->Enqueue(event);
    }
    return true;
}

bool VirtualUserHost::FinishSendMulticast(uint8_t* error)
{
    if (m_MulticastCount == 0)
    {
        VNET_ERROR("No Multicast operation was invoked");
        *error = kVNETWrongOperation;
        return false;
    }
    for (uint8_t i = 0; i < m_MulticastCount; ++i)
        m_Buses->m_SentMessages.ProducerRelease(m_Multicast[i]);
    m_MulticastCount = 0;
    return true;
}

bool VirtualUserHost::ConnectAsNetworkHost(const char* relayAddress, uint16_t relayPort, uint64_t networkId,
    uint64_t sourceId, uint16_t nodeId, uint8_t* error)
{
    const uint32_t state = m_RelayHost.state.load();
    if (state != kRelayNone)
    {
        VNET_ERROR("Network host has been already existed state={%d}", static_cast<int>(state));
        *error = kVNETNoResources;
        return false;
    }
    const int length
        = PrepareUDPAddress(relayAddress, relayPort, reinterpret_cast<sockaddr*>(&m_RelayHost.serverAddress),
            sizeof(m_RelayHost.serverAddress), m_Host->GetFamily());
    if (length <= 0)
    {
        *error = kVNETWrongOperation;
        return false;
    }
    const uint32_t retry = m_Topology.m_Default.m_Config.RelayRetryInterval;
    m_RelayHost.serverAddressLength = static_cast<uint32_t>(length);
    m_RelayHost.networkId = networkId;
    m_RelayHost.sourceId = sourceId;
    m_RelayHost.nodeId = nodeId;
    m_RelayHost.attemptsLeft = m_Topology.m_Default.m_Config.MaxConnectionAttempt;
    // Backdated one interval, so the first registration leaves at once.
    m_RelayHost.lastSendTime = GetCurrentTimeStamp() - retry - 1;
    m_RelayHost.state.store(kRelayRegistering);
    return true;
}

void VirtualUserHost::DisconnectNetworkHost(uint8_t* error)
{
    const uint32_t state = m_RelayHost.state.load();
    if (state != kRelayRegistered)
    {
        VNET_ERROR("Host in the wrong state {%d}", static_cast<int>(state));
        *error = kVNETWrongOperation;
    }
    m_RelayHost.state.store(kRelayUnregisterRequested);
}

int VirtualUserHost::PopRelayHostData(uint8_t* error)
{
    *error = kVNETOk;
    const uint32_t state = m_RelayHost.state.load();
    if (state == kRelayRegisteredNotified)
    {
        m_RelayHost.state.store(kRelayRegistered);
        return kVNETConnectEvent;
    }
    if (state == kRelayUnregistered)
    {
        m_RelayHost.Reset();
        return kVNETDisconnectEvent;
    }
    return kVNETNothing;
}

uint16_t VirtualUserHost::ConnectToNetworkPeer(const char* relayAddress, uint16_t relayPort, uint16_t specialId,
    uint16_t relaySlotId, uint64_t networkId, uint64_t sourceId, uint16_t nodeId, uint32_t bytesPerSecond,
    float bucketSizeFactor, uint8_t* error)
{
    const uint16_t id = ClaimAndResolve(relayAddress, relayPort, specialId, error);
    if (id == 0)
        return 0;
    NetConnection& net = m_NetConnections[id];
    net.regulator.Set(GetCurrentTimeStamp(), bytesPerSecond, bucketSizeFactor);
    if (bytesPerSecond == 0)
        net.regulator.Reset();
    net.relay.networkId = networkId;
    net.relay.sourceId = sourceId;
    net.relay.nodeId = nodeId;
    net.relay.secondRelayId = relaySlotId;
    net.relay.relayState = kRelayRegistering;
    m_UsrConnections[id].state.store(kStateConnecting);
    return id;
}

void VirtualUserHost::SetBroadcastCredentials(int32_t key, int32_t version, int32_t subversion)
{
    memset(m_Credentials.bytes, 0, sizeof(m_Credentials.bytes));
    StoreBigEndian<int32_t>(m_Credentials.bytes, key);
    StoreBigEndian<int32_t>(m_Credentials.bytes + 36, version);
    StoreBigEndian<int32_t>(m_Credentials.bytes + 40, subversion);
}

int VirtualUserHost::GetBroadcastConnectionInfo(char* hostText, size_t size, int* port, uint8_t* error)
{
    if (m_CurrentEvent == nullptr || m_CurrentEvent->connectionId != 0 || m_CurrentEvent->buffer == nullptr)
    {
        VNET_ERROR("No diecovery message received");
        *error = kVNETWrongOperation;
        return -1;
    }
    const VnetMemoryBuffer* buffer = m_CurrentEvent->buffer;
    return ExtractAddress(
        reinterpret_cast<const sockaddr*>(&buffer->address), buffer->addressLength, hostText, size, port);
}

void VirtualUserHost::GetBroadcastConnectionMessage(uint8_t* buffer, uint32_t capacity, int* length, uint8_t* error)
{
    if (m_CurrentEvent == nullptr || m_CurrentEvent->connectionId != 0)
    {
        VNET_ERROR("No diecovery message received");
        *error = kVNETWrongOperation;
        return;
    }
    *length = m_CurrentEvent->length;
    if (capacity < m_CurrentEvent->length || (buffer == nullptr && m_CurrentEvent->length != 0))
    {
        *error = kVNETMessageToLong;
        return;
    }
    if (m_CurrentEvent->length != 0)
        memcpy(buffer, m_CurrentEvent->data, m_CurrentEvent->length);
}

const UsrConnection* VirtualUserHost::ConnectedOrError(uint16_t connectionId, uint8_t* error) const
{
    if (connectionId == 0 || connectionId >= m_Topology.m_SlotCount
        || m_UsrConnections[connectionId].state.load() != kStateConnected)
    {
        *error = kVNETWrongConnection;
        return nullptr;
    }
    return &m_UsrConnections[connectionId];
}

uint32_t VirtualUserHost::GetCurrentRtt(uint16_t connectionId, uint8_t* error)
{
    return ConnectedOrError(connectionId, error) ? m_NetConnections[connectionId].stats.smoothedRtt : 0;
}

uint32_t VirtualUserHost::GetNetworkLostPacketNum(uint16_t connectionId, uint8_t* error)
{
    return ConnectedOrError(connectionId, error) ? m_NetConnections[connectionId].stats.packetsLostTotal : 0;
}

uint32_t VirtualUserHost::GetPacketSentRate(uint16_t connectionId, uint8_t* error)
{
    if (!ConnectedOrError(connectionId, error))
        return 0;
    const NetConnection& net = m_NetConnections[connectionId];
    return static_cast<uint32_t>(
        static_cast<uint64_t>(net.stats.packetsSentLastInterval) * 1000 / net.config->m_Config.PingTimeout);
}

uint32_t VirtualUserHost::GetPacketReceivedRate(uint16_t connectionId, uint8_t* error)
{
    if (!ConnectedOrError(connectionId, error))
        return 0;
    const NetConnection& net = m_NetConnections[connectionId];
    return static_cast<uint32_t>(
        static_cast<uint64_t>(net.stats.packetsReceivedLastInterval) * 1000 / net.config->m_Config.PingTimeout);
}

uint32_t VirtualUserHost::GetRemotePacketReceivedRate(uint16_t connectionId, uint8_t* error)
{
    return GetPacketSentRate(connectionId, error);
}

uint32_t VirtualUserHost::GetRemoteDelayTimeMS(uint16_t connectionId, int32_t remoteTime, uint8_t* error)
{
    if (!ConnectedOrError(connectionId, error))
        return 0;
    const ConnectionStats& stats = m_NetConnections[connectionId].stats;
    if (!stats.rttMeasured)
    {
        *error = kVNETWrongOperation;
        return 0;
    }
    const int32_t delay
        = static_cast<int32_t>(GetCurrentTimeStamp() - static_cast<uint32_t>(remoteTime) - stats.remoteTimeOffset);
    return delay > 0 ? static_cast<uint32_t>(delay) : 0;
}

int VirtualUserHost::GetConnectionInfo(uint16_t connectionId, char* hostText, size_t size, int* port,
    uint64_t* networkId, uint16_t* dstNode, uint8_t* error)
{
    if (!ConnectedOrError(connectionId, error))
        return 0;
    const NetConnection& net = m_NetConnections[connectionId];
    *networkId = net.relay.networkId;
    *dstNode = net.relay.secondRelayId;
    return ExtractAddress(
        reinterpret_cast<const sockaddr*>(&net.peerAddress), net.peerAddressLength, hostText, size, port);
}
} // namespace VNET
