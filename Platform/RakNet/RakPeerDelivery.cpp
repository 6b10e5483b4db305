#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/RakPeerInternal.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

using namespace RakPeerWire;

namespace RakPeerWire
{
bool ClockOffset(uint64_t theirs, uint64_t ours, int64_t& offset)
{
    const uint64_t distance = theirs >= ours ? theirs - ours : ours - theirs;
    if (distance > kMaxClockOffset)
        return false;
    offset = theirs >= ours ? static_cast<int64_t>(distance) : -static_cast<int64_t>(distance);
    return true;
}

bool IsReliable(PacketReliability reliability)
{
    return reliability == RELIABLE || reliability == RELIABLE_ORDERED || reliability == RELIABLE_SEQUENCED;
}

bool IsConnectionDatagram(unsigned char type)
{
    return type == kData || type == kAck || type == kDisconnect || type == kPing || type == kPong;
}

bool IsSequenced(PacketReliability reliability)
{
    return reliability == UNRELIABLE_SEQUENCED || reliability == RELIABLE_SEQUENCED;
}
} // namespace RakPeerWire

bool RakPeerInterface::Send(const char* data, int length, PacketPriority priority, PacketReliability reliability,
    char orderingChannel, const SystemAddress& systemAddress, bool broadcast)
{
    if (!IsActive() || data == nullptr || length <= 0 || static_cast<size_t>(length) + kDataHeader > kMaxDatagram
        || reliability < UNRELIABLE || reliability > RELIABLE_SEQUENCED)
        return false;
    const unsigned char channel = static_cast<unsigned char>(orderingChannel) % kChannels;
    const RakNet::TimeMS now = RakNet::GetTimeMS();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    if (!broadcast)
    {
        RemoteSystem* remote = FindRemote(systemAddress);
        return remote != nullptr && SendMessage(*remote, bytes, static_cast<size_t>(length), reliability, channel, now);
    }
    bool sent = false;
    for (auto& entry : m_Remotes)
        if (entry.first != systemAddress)
            sent = SendMessage(*entry.second, bytes, static_cast<size_t>(length), reliability, channel, now) || sent;
    return sent;
}

bool RakPeerInterface::Send(const RakNet::BitStream* bitStream, PacketPriority priority, PacketReliability reliability,
    char orderingChannel, const SystemAddress& systemAddress, bool broadcast)
{
    if (bitStream == nullptr)
        return false;
    return Send(reinterpret_cast<const char*>(bitStream->GetData()),
        static_cast<int>(bitStream->GetNumberOfBytesUsed()), priority, reliability, orderingChannel, systemAddress,
        broadcast);
}

bool RakPeerInterface::SendMessage(RemoteSystem& remote, const unsigned char* data, size_t length,
    PacketReliability reliability, unsigned char channel, RakNet::TimeMS now)
{
    const bool reliable = IsReliable(reliability);
    if (reliable && remote.unacknowledged.size() >= kMaxUnacknowledged)
        return false;
    RakNet::BitStream datagram;
    datagram.Write(static_cast<unsigned char>(kData));
    datagram.Write(static_cast<unsigned char>(reliability));
    datagram.Write(channel);
    const uint32_t sequence = remote.nextSequence;
    if (reliable)
        datagram.Write(remote.nextSequence++);
    if (reliability == RELIABLE_ORDERED)
        datagram.Write(remote.nextOrderIndex[channel]++);
    else if (IsSequenced(reliability))
        datagram.Write(remote.nextSequenceIndex[channel]++);
    datagram.Write(reinterpret_cast<const char*>(data), length);
    ++remote.statistics.messagesSent;
    ++m_Totals.messagesSent;
    remote.statistics.bytesSent += datagram.GetNumberOfBytesUsed();
    if (reliable)
        remote.unacknowledged[sequence]
            = { std::vector<unsigned char>(datagram.GetData(), datagram.GetData() + datagram.GetNumberOfBytesUsed()),
                  now };
    SendTo(remote.address, datagram);
    return true;
}

void RakPeerInterface::HandleAck(RemoteSystem& remote, RakNet::BitStream& stream)
{
    uint32_t sequence = 0;
    while (stream.Read(sequence))
        remote.unacknowledged.erase(sequence);
}

void RakPeerInterface::HandleData(RemoteSystem& remote, RakNet::BitStream& stream, RakNet::TimeMS now)
{
    unsigned char reliabilityByte = 0;
    unsigned char channel = 0;
    if (!stream.Read(reliabilityByte) || !stream.Read(channel) || reliabilityByte > RELIABLE_SEQUENCED
        || channel >= kChannels)
        return;
    const PacketReliability reliability = static_cast<PacketReliability>(reliabilityByte);
    uint32_t sequence = 0;
    uint32_t index = 0;
    if (IsReliable(reliability) && !stream.Read(sequence))
        return;
    if ((reliability == RELIABLE_ORDERED || IsSequenced(reliability)) && !stream.Read(index))
        return;
    const size_t offset = stream.GetReadOffset() / 8;
    const size_t length = stream.GetNumberOfBitsUsed() / 8 - offset;
    const unsigned char* payload = stream.GetData() + offset;
    if (length == 0)
        return;
    ++remote.statistics.messagesReceived;
    ++m_Totals.messagesReceived;

    if (IsReliable(reliability))
    {
        // A number far ahead of what has arrived is refused unacknowledged; the sender tries again.
        if (sequence >= remote.receivedBelow && sequence - remote.receivedBelow > kMaxSequenceAhead)
            return;
        const bool duplicate = sequence < remote.receivedBelow || remote.receivedAbove.count(sequence) != 0;
        if (!duplicate && reliability == RELIABLE_ORDERED && index != remote.expectedOrderIndex[channel]
            && remote.heldBack[channel].size() >= kMaxHeldBack)
            return;
        RakNet::BitStream ack;
        ack.Write(static_cast<unsigned char>(kAck));
        ack.Write(sequence);
        SendTo(remote.address, ack);
        ++remote.statistics.acknowledgementsSent;
        if (duplicate)
        {
            ++remote.statistics.duplicatesDropped;
            return;
        }
        remote.receivedAbove.insert(sequence);
        while (!remote.receivedAbove.empty() && *remote.receivedAbove.begin() == remote.receivedBelow)
        {
            remote.receivedAbove.erase(remote.receivedAbove.begin());
            ++remote.receivedBelow;
        }
    }

    if (reliability == RELIABLE_ORDERED)
    {
        uint32_t& expected = remote.expectedOrderIndex[channel];
        if (index != expected)
        {
            if (index > expected)
                remote.heldBack[channel][index].assign(payload, payload + length);
            return;
        }
        Deliver(remote, payload, length);
        ++expected;
        auto& held = remote.heldBack[channel];
        while (!held.empty() && held.begin()->first == expected)
        {
            const std::vector<unsigned char> next = std::move(held.begin()->second);
            held.erase(held.begin());
            ++expected;
            Deliver(remote, next.data(), next.size());
        }
        return;
    }
    if (IsSequenced(reliability))
    {
        uint32_t& expected = remote.expectedSequenceIndex[channel];
        if (index < expected)
            return;
        expected = index + 1;
    }
    Deliver(remote, payload, length);
}

void RakPeerInterface::Deliver(RemoteSystem& remote, const unsigned char* payload, size_t length)
{
    // A message that starts with a timestamp carries the sender's clock: the receiver gets its own.
    if (length >= 9 && payload[0] == ID_TIMESTAMP && remote.clockOffset != 0)
    {
        std::vector<unsigned char> copy(payload, payload + length);
        uint64_t time = 0;
        for (int byte = 1; byte <= 8; ++byte)
            time = time << 8 | copy[static_cast<size_t>(byte)];
        // The stamp is any 64 bits from the sender: it moves by the offset modulo 2^64.
        time -= static_cast<uint64_t>(remote.clockOffset);
        for (int byte = 8; byte >= 1; --byte, time >>= 8)
            copy[static_cast<size_t>(byte)] = static_cast<unsigned char>(time);
        PushPacket(copy.data(), copy.size(), remote.address, remote.guid);
        return;
    }
    PushPacket(payload, length, remote.address, remote.guid);
}

bool RakPeerInterface::GetStatistics(const SystemAddress& address, RakNetStatistics* statistics) const
{
    if (statistics == nullptr)
        return false;
    if (address == UNASSIGNED_SYSTEM_ADDRESS)
    {
        *statistics = m_Totals;
        statistics->messagesWaitingForAck = 0;
        for (const auto& entry : m_Remotes)
            statistics->messagesWaitingForAck += static_cast<unsigned int>(entry.second->unacknowledged.size());
        return true;
    }
    const RemoteSystem* remote = FindRemote(address);
    if (remote == nullptr)
        return false;
    *statistics = remote->statistics;
    statistics->messagesWaitingForAck = static_cast<unsigned int>(remote->unacknowledged.size());
    return true;
}

void StatisticsToString(const RakNetStatistics* statistics, char* buffer, size_t size, int verbosity)
{
    if (buffer == nullptr || size == 0)
        return;
    if (statistics == nullptr)
    {
        buffer[0] = 0;
        return;
    }
    if (verbosity <= 0)
    {
        snprintf(buffer, size, "Bytes sent: %" PRIu64 "\nBytes received: %" PRIu64 "\n", statistics->bytesSent,
            statistics->bytesReceived);
        return;
    }
    snprintf(buffer, size,
        "Messages sent: %" PRIu64 "\nMessages received: %" PRIu64 "\nBytes sent: %" PRIu64 "\nBytes received: %" PRIu64
        "\nMessages resent: %" PRIu64 "\nAcknowledgements sent: %" PRIu64 "\nDuplicates dropped: %" PRIu64
        "\nMessages waiting for acknowledgement: %u\n",
        statistics->messagesSent, statistics->messagesReceived, statistics->bytesSent, statistics->bytesReceived,
        statistics->messagesResent, statistics->acknowledgementsSent, statistics->duplicatesDropped,
        statistics->messagesWaitingForAck);
}
