#include "Modules/VNET/VNETHost.h"
#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstring>
#include <netinet/in.h>

namespace VNET
{
namespace
{
bool SameAddress(const sockaddr_storage& a, uint32_t aLength, const sockaddr_storage& b, uint32_t bLength)
{
    return aLength == bLength && aLength != 0 && memcmp(&a, &b, aLength) == 0;
}
} // namespace

bool Host::FromRelayServer(const VnetMemoryBuffer* buffer, const sockaddr_storage& server, uint32_t length) const
{
    // Only the relay server speaks for the relay: anyone else's reply or notice is ignored.
    return SameAddress(buffer->address, buffer->addressLength, server, length);
}

void Host::SendRelayConnect(uint16_t connectionId, uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
    const sockaddr_storage& address, uint32_t addressLength)
{
    uint8_t bytes[27];
    bytes[0] = 0;
    bytes[1] = 0;
    bytes[2] = kRelayConnect;
    memcpy(bytes + 3, kRelayVersion, 4);
    StoreLittleEndian<uint64_t>(bytes + 7, networkId);
    StoreLittleEndian<uint64_t>(bytes + 15, sourceId);
    StoreBigEndian<uint16_t>(bytes + 23, nodeId);
    StoreBigEndian<uint16_t>(bytes + 25, connectionId);
    SendTo(bytes, sizeof(bytes), address, addressLength);
}

void Host::SendRelayHostPacket(uint8_t type)
{
    RelayNetworkHost& relay = *m_Context.relayHost;
    uint8_t bytes[5] = { 0, 0, type, 0, 0 };
    StoreBigEndian<uint16_t>(bytes + 3, relay.nodeId);
    SendTo(bytes, sizeof(bytes), relay.serverAddress, relay.serverAddressLength);
}

void Host::RelayHostUpdate()
{
    if (m_Context.relayHost == nullptr)
        return;
    RelayNetworkHost& relay = *m_Context.relayHost;
    const uint32_t now = GetCurrentTimeStamp();
    switch (relay.state.load())
    {
    case kRelayRegistering:
        if (now - relay.lastSendTime > m_RelayRetryInterval)
        {
            if (relay.attemptsLeft > 0)
                --relay.attemptsLeft;
            if (relay.attemptsLeft == 0)
            {
                relay.state.store(kRelayUnregistered);
                break;
            }
            relay.lastSendTime = now;
            SendRelayConnect(
                0, relay.networkId, relay.sourceId, relay.nodeId, relay.serverAddress, relay.serverAddressLength);
        }
        break;
    case kRelayRegisteredNotified:
    case kRelayRegistered:
        if (now - relay.lastSendTime > m_RelayKeepAliveInterval)
        {
            relay.lastSendTime = now;
            SendRelayHostPacket(kRelayKeepAlive);
        }
        break;
    case kRelayUnregisterRequested:
        if (relay.nodeId != 0)
            SendRelayHostPacket(kRelayDisconnect);
        relay.state.store(kRelayUnregistered);
        break;
    default:
        break;
    }
}

void Host::SendConnectToRelay(NetConnection* connection)
{
    RelayNetworkUser& relay = connection->relay;
    if (relay.attemptsLeft > 0)
        --relay.attemptsLeft;
    if (relay.attemptsLeft == 0)
    {
        char text[300];
        ConvertAddressToString(reinterpret_cast<const sockaddr*>(&connection->peerAddress),
            connection->peerAddressLength, text, sizeof(text));
        VNET_LOG("Log: cannot connect to relay server after %d attempt to address {%s}\n",
            static_cast<int>(connection->config->m_Config.MaxConnectionAttempt), text);
        connection->error->store(kVNETTimeout);
        CloseConnection(connection);
        return;
    }
    SendRelayConnect(connection->connectionId, relay.networkId, relay.sourceId, relay.nodeId, connection->peerAddress,
        connection->peerAddressLength);
    m_Timer.AddConnectingTimer(connection, m_RelayRetryInterval);
}

void Host::HandleRelayConnectReply(const VnetMemoryBuffer* buffer)
{
    if (buffer->length != 10)
    {
        VNET_LOG("Log: malformed connection packet from relay come in\n");
        return;
    }
    const uint8_t* bytes = buffer->data;
    const uint8_t error = bytes[3];
    const uint16_t connectionId = LoadBigEndian<uint16_t>(bytes + 4);
    const uint16_t a = LoadBigEndian<uint16_t>(bytes + 6);
    const uint16_t b = LoadBigEndian<uint16_t>(bytes + 8);
    if (connectionId == 0)
    {
        if (m_Context.relayHost == nullptr)
            return;
        RelayNetworkHost& relay = *m_Context.relayHost;
        if (relay.state.load() != kRelayRegistering
            || !FromRelayServer(buffer, relay.serverAddress, relay.serverAddressLength))
            return;
        if (error != 0)
        {
            VNET_ERROR("Error: host connection request failed with error code {%d}\n", static_cast<int>(error));
            relay.state.store(kRelayUnregistered);
            return;
        }
        if (a != b)
        {
            VNET_ERROR("Error: host connection request failed host nodeid assignment\n");
            relay.state.store(kRelayUnregistered);
            return;
        }
        relay.nodeId = a;
        relay.state.store(kRelayRegisteredNotified);
        return;
    }
    if (connectionId >= m_SlotCount)
    {
        VNET_LOG("Log: malformed connection packet from relay come in, connection id is not in the allowed range\n");
        return;
    }
    NetConnection* connection = &m_Slots[connectionId];
    if (connection->relay.relayState == kRelayNone
        || !FromRelayServer(buffer, connection->peerAddress, connection->peerAddressLength))
        return;
    if (error != 0)
    {
        VNET_ERROR("Error: relay connection request for connection {%d} failed with error code {%d}\n",
            static_cast<int>(connectionId), static_cast<int>(error));
        connection->error->store(kVNETTimeout);
        CloseConnection(connection);
        return;
    }
    if (connection->relay.relayState == kRelayRegistering)
    {
        connection->relay.firstRelayId = b;
        if (connection->relay.secondRelayId == 0)
            connection->relay.secondRelayId = a;
        connection->relay.relayState = kRelayRegistered;
    }
    else if (connection->relay.relayState != kRelayRegistered)
        VNET_ERROR("Error: receive relay packet for connection {%d} which in the wrong state {%d}\n",
            static_cast<int>(connectionId), static_cast<int>(connection->relay.relayState));
}

void Host::HandleRelayDisconnectNotice(const VnetMemoryBuffer* buffer)
{
    if (buffer->length != 11)
    {
        VNET_LOG("Log: malformed disconnection packet from relay come in\n");
        return;
    }
    if (m_Context.relayHost == nullptr)
        return;
    RelayNetworkHost& relay = *m_Context.relayHost;
    if (!FromRelayServer(buffer, relay.serverAddress, relay.serverAddressLength))
        return;
    const uint32_t state = relay.state.load();
    if ((state & 8) == 0)
    {
        VNET_LOG("Log: host has been already disconnected\n");
        return;
    }
    const uint64_t networkId = LoadLittleEndian<uint64_t>(buffer->data + 3);
    if (networkId != relay.networkId)
    {
        VNET_LOG("Log: disconnection packet for network {%llX} doesn't match host network {%llX}\n",
            static_cast<unsigned long long>(networkId), static_cast<unsigned long long>(relay.networkId));
        return;
    }
    relay.state.store(kRelayUnregistered);
}

void Host::HandleBroadcastPacket(VnetMemoryBuffer* buffer)
{
    if (buffer->length < kBroadcastHeaderSize || m_Context.credentials == nullptr)
        return;
    if (memcmp(buffer->data + 5, m_Context.credentials->bytes, sizeof(m_Context.credentials->bytes)) != 0)
    {
        VNET_WARNING("incoming broadcast packet has wrong credentials");
        return;
    }
    UserMessageEvent* event = m_Context.receivedEvents->ProducerAcquire();
    if (event == nullptr)
        return;
    // The sender accepts connections at the port it announces.
    const uint16_t port = LoadBigEndian<uint16_t>(buffer->data + 3);
    if (buffer->address.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&buffer->address)->sin_port = htons(port);
    else if (buffer->address.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&buffer->address)->sin6_port = htons(port);
    buffer->refCount.fetch_add(1);
    event->buffer = buffer;
    event->hostTag = m_Context.hostTag;
    event->hostId = m_Context.hostId;
    event->connectionId = 0;
    event->channelId = kSystemChannel;
    event->data = buffer->data + kBroadcastHeaderSize;
    event->length = static_cast<uint16_t>(buffer->length - kBroadcastHeaderSize);
    m_Context.receivedEvents->ProducerPushBack(event);
}
} // namespace VNET
