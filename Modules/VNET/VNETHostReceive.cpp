#include "Modules/VNET/VNETHost.h"
#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

namespace VNET
{
void Host::ReleaseIncoming(UserMessageEvent* event)
{
    m_Context.buses->m_Received.ProducerRelease(event->buffer);
    event->buffer = nullptr;
    m_Context.receivedEvents->ProducerRelease(event);
}

void Host::FailConnection(NetConnection* connection, const char* format)
{
    VNET_WARNING(format, static_cast<int>(connection->connectionId));
    connection->error->store(kVNETBadMessage);
    CloseConnection(connection);
}

void Host::DeliverMessage(NetConnection*, UserMessageEvent* event)
{
    m_Context.receivedEvents->ProducerPushBack(event);
}

void Host::DeliverUserPacket(NetConnection* connection, VnetMemoryBuffer* buffer)
{
    const uint8_t* bytes = buffer->data;
    const uint16_t length = buffer->length;
    const uint32_t state = connection->GetState();
    if (!StateAcceptsUserPackets(state))
        return;
    const uint16_t packetId = LoadBigEndian<uint16_t>(bytes + 2);
    if (LoadBigEndian<uint16_t>(bytes + 4) != connection->remoteSessionId)
    {
        VNET_WARNING("Warning: received user packet belongs to wrong session\n");
        return;
    }
    if (state == kStateAccepted)
    {
        // The peer's first user packet confirms the connection; the protector starts one below
        // its id so the packet itself passes.
        connection->timer.Unlink();
        m_Timer.AddPingTimer(connection, connection->config->m_Config.ReducedPingTimeout);
        NotifyIncommingConnection(connection, static_cast<uint16_t>(packetId - 1));
    }
    uint32_t losses = 0;
    if (connection->replay.IsPacketReplayed(packetId, &losses))
    {
        VNET_WARNING(
            "Warning: Packet has been already received, connection {%d}\n", static_cast<int>(connection->connectionId));
        return;
    }
    ConnectionStats& stats = connection->stats;
    stats.packetsExpected += losses + 1;
    stats.packetsLost += losses;
    stats.packetsLostTotal += losses;
    connection->lastReceiveTime = GetCurrentTimeStamp();
    ++stats.packetsReceivedSincePing;

    if (length - kUserPacketHeaderSize > m_ReceiveSize)
    {
        FailConnection(connection, "Warning: received not well-formed packet, connection {%d} will be closed\n");
        return;
    }
    const uint8_t ackType = connection->AckType();
    const uint16_t ackBlock = ackType == 0 ? 0 : (ackType == 1 ? 6 : 10);
    if (length - kUserPacketHeaderSize < ackBlock)
    {
        FailConnection(
            connection, "Warning: received packet too short to hold regular acks, connection {%d} will be closed\n");
        return;
    }
    if (ackType == 1)
        ProcessAcks(connection, LoadBigEndian<uint16_t>(bytes + 6), LoadBigEndian<uint32_t>(bytes + 8));
    else if (ackType == 2)
        ProcessAcks(connection, LoadBigEndian<uint16_t>(bytes + 6), LoadLittleEndian<uint64_t>(bytes + 8));

    uint32_t offset = kUserPacketHeaderSize + ackBlock;
    uint32_t taken = 0;
    while (length - offset >= 3)
    {
        const uint8_t channelId = bytes[offset];
        if (channelId > connection->lastChannelIndex)
        {
            VNET_WARNING("Warning: Received packet contains message for non-existing channel. Possible hack attack, "
                         "connection will be closed. Connection {%d}, channel {%d}\n",
                static_cast<int>(connection->connectionId), static_cast<int>(channelId));
            connection->error->store(kVNETBadMessage);
            CloseConnection(connection);
            return;
        }
        NetChannel& channel = connection->channels[channelId];
        const QosDescriptor& qos = channel.qos;
        const uint16_t field = LoadBigEndian<uint16_t>(bytes + offset + 1);
        const uint16_t messageLength = field & 0x7FFF;
        if (messageLength > length - offset || messageLength < qos.headerSize)
        {
            FailConnection(connection,
                "Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection "
                "{%d}\n");
            return;
        }
        const uint8_t* message = bytes + offset;
        offset += messageLength;
        UserMessageEvent* event = m_Context.receivedEvents->ProducerAcquire();
        stats.bytesReceived += messageLength;
        if (event == nullptr)
        {
            // The application is behind: the message is dropped, and reliable ones come again.
            stats.bytesDropped += messageLength;
            continue;
        }
        buffer->refCount.fetch_add(1);
        event->buffer = buffer;
        event->hostTag = m_Context.hostTag;
        event->hostId = m_Context.hostId;
        event->connectionId = connection->connectionId;
        event->channelId = channelId;
        event->combined = (field & kCombinedFlag) != 0;
        event->data = const_cast<uint8_t*>(message) + qos.headerSize;
        event->length = static_cast<uint16_t>(messageLength - qos.headerSize);
        ++taken;
        uint32_t at = 3;
        if (qos.IsReliable())
        {
            bool touched = false;
            const bool accepted = connection->receiveWindow.Accept(LoadBigEndian<uint16_t>(message + 3), &touched);
            if (touched)
                connection->ackCounter = 3;
            if (!accepted)
            {
                ReleaseIncoming(event);
                continue;
            }
            at = 5;
        }
        if (qos.IsFragmented())
        {
            event->fragmentId = message[at];
            event->fragmentIndex = message[at + 1];
            event->fragmentCount = message[at + 2];
            DeliverMessage(connection, event);
        }
        else if (qos.IsStateUpdate())
        {
            const uint8_t sequence = message[at];
            if (VnetGtrThen8(sequence, channel.lastReceivedSequence))
            {
                channel.lastReceivedSequence = sequence;
                DeliverStateUpdateEvent(&channel, event);
            }
            else
                ReleaseIncoming(event);
        }
        else if (qos.IsSequenced() && qos.IsReliable())
            DeliverOrdered(connection, &channel, event, message[at]);
        else if (qos.IsSequenced())
        {
            const uint8_t sequence = message[at];
            if (VnetGtrThen8(sequence, channel.lastReceivedSequence))
            {
                channel.lastReceivedSequence = sequence;
                DeliverMessage(connection, event);
            }
            else
                ReleaseIncoming(event);
        }
        else
            DeliverMessage(connection, event);
    }
    if (offset != length)
    {
        FailConnection(connection,
            "Warning: not well formed packet received; connection. Possible hack attack, connection will be closed. "
            "Connection {%d}\n");
        return;
    }
    if (m_Context.incomingMessages != nullptr)
        m_Context.incomingMessages->fetch_add(taken);
}

void Host::DeliverOrdered(NetConnection* connection, NetChannel* channel, UserMessageEvent* event, uint8_t sequence)
{
    const uint8_t d = static_cast<uint8_t>(sequence - channel->orderedExpected);
    if (d >= kOrderedWindow)
    {
        ReleaseIncoming(event);
        return;
    }
    const uint8_t slot = static_cast<uint8_t>((channel->orderedHead + d) % kOrderedWindow);
    if (channel->orderedRing[slot] != nullptr)
    {
        ReleaseIncoming(event);
        return;
    }
    channel->orderedRing[slot] = event;
    while (UserMessageEvent* next = channel->orderedRing[channel->orderedHead])
    {
        channel->orderedRing[channel->orderedHead] = nullptr;
        channel->orderedHead = static_cast<uint8_t>((channel->orderedHead + 1) % kOrderedWindow);
        ++channel->orderedExpected;
        DeliverMessage(connection, next);
    }
}

void Host::DeliverStateUpdateEvent(NetChannel* channel, UserMessageEvent* event)
{
    UserMessageEvent* older = VnetAtomicExchangePointer<UserMessageEvent>(*channel->receivedState, event);
    if (older != nullptr)
    {
        // Its notice is queued already; the application reads the newest.
        ReleaseIncoming(older);
        return;
    }
    UserMessageEvent* notice = m_Context.receivedEvents->ProducerForceAcquire();
    notice->hostTag = event->hostTag;
    notice->hostId = event->hostId;
    notice->connectionId = event->connectionId;
    notice->channelId = event->channelId;
    m_Context.receivedEvents->ProducerPushBack(notice);
}
} // namespace VNET
