#include "Modules/VNET/VNETHost.h"
#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace VNET
{
void Host::ReleaseOutgoing(UserMessageEvent* event)
{
    event->timer.Unlink();
    m_Context.buses->m_SentMessages.ConsumerRelease(event->buffer);
    event->buffer = nullptr;
    m_Context.sentEvents->ConsumerRelease(event);
}

bool Host::EnsureCurrentPacket(NetConnection* connection)
{
    if (connection->currentPacket != nullptr)
        return true;
    VnetMemoryBuffer* packet = m_Context.buses->m_SentPackets.ProducerAcquire();
    if (packet == nullptr)
        return false;
    packet->length = connection->headerSize;
    connection->currentPacket = packet;
    return true;
}

uint32_t Host::ComputeRTO(const NetConnection* connection) const
{
    const VNETConnectionConfig& config = connection->config->m_Config;
    const double rto
        = config.AckDelay * 1.5 + connection->stats.smoothedRtt * 1.14 + 2.0 * connection->stats.updateTimeout;
    return std::min<uint32_t>(config.ResendTimeout, static_cast<uint32_t>(rto));
}

void Host::UpdateSendConnection(NetConnection* connection, uint32_t now)
{
    if (VnetGtrThen32(connection->stats.nextSendTime, now))
        return;
    connection->stats.nextSendTime += connection->stats.updateTimeout;
    if (!EnsureCurrentPacket(connection))
    {
        VNET_ERROR("Error: Cannot allocate new packet for sending\n");
        return;
    }
    for (;;)
    {
        UserMessageEvent* event = connection->pendingEvent;
        connection->pendingEvent = nullptr;
        if (event == nullptr)
            event = connection->sendQueue->Dequeue();
        if (event == nullptr)
            break;
        const QosDescriptor& qos = connection->channels[event->channelId].qos;
        if (qos.IsReliable() && connection->sendWindow.IsFull())
        {
            connection->pendingEvent = event;
            if (connection->currentPacket->length > connection->headerSize)
                SendRegularPacket(connection);
            else
                SendAckOnlyIfDue(connection, now);
            return;
        }
        if (!AddEventPayloadToPacket(connection, &event, now))
        {
            connection->pendingEvent = event;
            SendRegularPacket(connection);
            return;
        }
    }
    if (connection->currentPacket->length > connection->headerSize)
        SendRegularPacket(connection);
    else
        SendAckOnlyIfDue(connection, now);
}

bool Host::AddEventPayloadToPacket(NetConnection* connection, UserMessageEvent** event, uint32_t now)
{
    NetChannel& channel = connection->channels[(*event)->channelId];
    if (channel.qos.IsStateUpdate() && (*event)->buffer == nullptr)
    {
        // A notice: the newest state waits in the channel's slot, and goes in its place.
        UserMessageEvent* state = VnetAtomicExchangePointer<UserMessageEvent>(*channel.sendState, nullptr);
        ReleaseOutgoing(*event);
        *event = state;
        if (state == nullptr)
            return true;
    }
    return AppendMessage(connection, *event, now);
}

bool Host::AppendMessage(NetConnection* connection, UserMessageEvent* event, uint32_t now)
{
    NetChannel& channel = connection->channels[event->channelId];
    const QosDescriptor& qos = channel.qos;
    VnetMemoryBuffer* packet = connection->currentPacket;
    const uint32_t space = connection->config->m_Config.PacketSize - packet->length;
    if (!connection->regulator.CanSend(now, event->length))
        return false;
    if (space < event->length)
        return false;
    if (qos.type == kVNETReliable && event->length <= connection->config->m_Config.MaxCombinedReliableMessageSize
        && !event->combined && connection->pendingEvent == nullptr)
        AddCombinedMessageEvent(connection, event);

    // The header once, on first packing.
    uint8_t* header = event->header;
    header[0] = event->channelId;
    StoreBigEndian<uint16_t>(header + 1, static_cast<uint16_t>(event->length | (event->combined ? kCombinedFlag : 0)));
    uint8_t at = 3;
    if (qos.IsReliable())
    {
        StoreBigEndian<uint16_t>(header + 3, ++connection->messageId);
        at = 5;
    }
    if (qos.IsFragmented())
    {
        header[at] = event->fragmentId;
        header[at + 1] = event->fragmentIndex;
        header[at + 2] = event->fragmentCount;
    }
    else if (qos.IsSequenced() || qos.IsStateUpdate())
        header[at] = ++channel.sendSequence;

    memcpy(packet->data + packet->length, header, qos.headerSize);
    memcpy(
        packet->data + packet->length + qos.headerSize, event->data + qos.headerSize, event->length - qos.headerSize);
    packet->length = static_cast<uint16_t>(packet->length + event->length);
    connection->lastAckSendTime = now;
    if (!qos.IsReliable())
    {
        ReleaseOutgoing(event);
        return true;
    }
    AckWindowArray& window = connection->sendWindow;
    window.head = static_cast<uint8_t>((window.head + 1) % window.capacity);
    window.entries[window.head] = event;
    window.acknowledged[window.head] = false;
    ++window.count;
    m_Timer.AddRTOTimer(event, qos.IsAllCost() ? connection->config->m_Config.AllCostTimeout : ComputeRTO(connection));
    return true;
}

void Host::AddCombinedMessageEvent(NetConnection* connection, UserMessageEvent* message)
{
    UserMessageEvent* next = connection->sendQueue->Dequeue();
    if (next == nullptr)
        return;
    connection->pendingEvent = next;
    const VNETConnectionConfig& config = connection->config->m_Config;
    const uint16_t width = config.MaxCombinedReliableMessageSize <= 255 ? 1 : 2;
    const uint32_t space = config.PacketSize - connection->currentPacket->length;
    if (next->channelId != message->channelId || next->buffer == nullptr
        || space < static_cast<uint32_t>(message->length) + next->length + 2u * width)
        return;
    if (message->buffer == nullptr || message->buffer->capacity < static_cast<uint32_t>(message->length) + width)
        return;
    // A buffer shared with other connections' events (a multicast message) stays as it is: moving
    // its bytes here would change what the others send and resend.
    if (message->buffer->refCount.load(std::memory_order_acquire) != 1)
        return;
    // The payload moves back behind a part-length prefix: one part, the message itself.
    const uint8_t headerSize = connection->channels[message->channelId].qos.headerSize;
    uint8_t* payload = message->data + headerSize;
    const uint16_t payloadLength = static_cast<uint16_t>(message->length - headerSize);
    memmove(payload + width, payload, payloadLength);
    if (width == 1)
        payload[0] = static_cast<uint8_t>(payloadLength);
    else
        StoreBigEndian<uint16_t>(payload, payloadLength);
    message->length = static_cast<uint16_t>(message->length + width);
    message->combined = true;
}

void Host::SendRegularPacket(NetConnection* connection)
{
    VnetMemoryBuffer* packet = connection->currentPacket;
    if (packet == nullptr)
        return;
    connection->currentPacket = nullptr;
    connection->regulator.AddPacketOverhead(connection->headerSize);
    uint8_t* bytes = packet->data;
    if (connection->headerOffset != 0)
    {
        StoreBigEndian<uint16_t>(bytes, connection->relay.firstRelayId);
        StoreBigEndian<uint16_t>(bytes + 2, connection->relay.secondRelayId);
    }
    uint8_t* header = bytes + connection->headerOffset;
    StoreBigEndian<uint16_t>(header, connection->remoteConnectionId);
    StoreBigEndian<uint16_t>(header + 2, ++connection->packetId);
    StoreBigEndian<uint16_t>(header + 4, connection->sessionId);
    const uint8_t ackType = connection->AckType();
    if (ackType != 0)
    {
        StoreBigEndian<uint16_t>(header + 6, connection->receiveWindow.ackId);
        if (ackType == 1)
            StoreBigEndian<uint32_t>(header + 8, connection->receiveWindow.ShortMask());
        else
            StoreLittleEndian<uint64_t>(header + 8, connection->receiveWindow.mask);
    }
    ++connection->stats.packetsSentSincePing;
    // A header of 6 bytes alone says nothing: it is not sent, and the send still succeeds.
    if (packet->length - connection->headerOffset >= 7)
    {
        if (!SendTo(bytes, packet->length, connection->peerAddress, connection->peerAddressLength))
            VNET_ERROR("Error: sent failed\n");
    }
    m_Context.buses->m_SentPackets.ProducerRelease(packet);
}

bool Host::ShouldSendAckAndReduceAckCounter(NetConnection* connection, uint32_t now)
{
    if (connection->ackCounter == 0 || now - connection->lastAckSendTime <= connection->config->m_Config.AckDelay)
        return false;
    connection->lastAckSendTime = now;
    --connection->ackCounter;
    return true;
}

void Host::SendAckOnlyIfDue(NetConnection* connection, uint32_t now)
{
    if (ShouldSendAckAndReduceAckCounter(connection, now))
        SendRegularPacket(connection);
}

void Host::HandleRetransmission(UserMessageEvent* event)
{
    if (event->connectionId == 0 || event->connectionId >= m_SlotCount)
        return;
    NetConnection* connection = &m_Slots[event->connectionId];
    if (StateIgnoresSystemPackets(connection->GetState()))
        return;
    if (!EnsureCurrentPacket(connection))
    {
        VNET_ERROR("Error: no free messages for send packet\n");
        return;
    }
    const VNETConnectionConfig& config = connection->config->m_Config;
    VnetMemoryBuffer* packet = connection->currentPacket;
    if (static_cast<uint32_t>(config.PacketSize - packet->length) < event->length)
    {
        m_Timer.AddRTOTimer(event, config.MinUpdateTimeout);
        return;
    }
    const QosDescriptor& qos = connection->channels[event->channelId].qos;
    memcpy(packet->data + packet->length, event->header, qos.headerSize);
    memcpy(
        packet->data + packet->length + qos.headerSize, event->data + qos.headerSize, event->length - qos.headerSize);
    packet->length = static_cast<uint16_t>(packet->length + event->length);
    m_Timer.AddRTOTimer(event, qos.IsAllCost() ? config.AllCostTimeout : ComputeRTO(connection));
}

void Host::ProcessAcks(NetConnection* connection, uint16_t ackId, uint64_t mask)
{
    AckWindowArray& window = connection->sendWindow;
    const uint16_t k = static_cast<uint16_t>(connection->messageId - ackId);
    if (k > 512)
    {
        VNET_WARNING("Warning: Incoming message has out of window acknowledged id; connection {%d} ack Id {%d} out Id "
                     "{%d}\n",
            static_cast<int>(connection->connectionId), static_cast<int>(ackId),
            static_cast<int>(connection->messageId));
        return;
    }
    for (uint32_t j = 0; j < 64 && (mask >> j) != 0 && k + j < window.count; ++j)
    {
        if (((mask >> j) & 1) == 0)
            continue;
        const uint8_t index = window.IndexBehindHead(k + j);
        UserMessageEvent* event = window.entries[index];
        if (window.acknowledged[index] || event == nullptr)
            continue;
        window.acknowledged[index] = true;
        event->timer.Unlink();
        m_Context.buses->m_SentMessages.ConsumerRelease(event->buffer);
        event->buffer = nullptr;
    }
    while (window.count > 0)
    {
        const uint8_t oldest = window.IndexBehindHead(window.count - 1u);
        if (!window.acknowledged[oldest])
            break;
        UserMessageEvent* event = window.entries[oldest];
        window.entries[oldest] = nullptr;
        window.acknowledged[oldest] = false;
        --window.count;
        if (event != nullptr)
            ReleaseOutgoing(event);
    }
}
} // namespace VNET
