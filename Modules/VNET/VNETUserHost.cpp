#include "Modules/VNET/VNETUserHost.h"
#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstring>
#include <netinet/in.h>

namespace VNET
{
VirtualUserHost::VirtualUserHost(const VNETHostTopology& topology, CommunicationBuses* buses, LibraryCounters* counters)
    : m_OrderState(kPendingAdd)
    , m_Deleted(false)
    , m_Topology(topology)
    , m_Buses(buses)
    , m_Counters(counters)
    , m_HostTag(GetRand())
    , m_LargestMessage(static_cast<uint16_t>(m_Topology.m_MaxPacketSize - kMaxHeaderSize))
    , m_CurrentEvent(nullptr)
    , m_CurrentIsFragmented(false)
    , m_HostId(-1)
    , m_MulticastCount(0)
    , m_MulticastChannel(0)
    , m_Multicast()
    , m_MulticastLengths()
    , m_ReceivedEvents("ReceivedEventBus", topology.ReceivedPoolSize, 0)
    , m_SentEvents("SentEventBus", topology.SentMessagePoolSize, 0)
{
}

VirtualUserHost::~VirtualUserHost()
{
    // The network host first: it gives back what its connections hold.
    m_Host.reset();
    if (m_CurrentEvent != nullptr && !m_CurrentIsFragmented)
        ReleaseReceived(m_CurrentEvent);
    for (uint8_t i = 0; i < m_MulticastCount; ++i)
        m_Buses->m_SentMessages.ProducerRelease(m_Multicast[i]);
    while (UserMessageEvent* event = m_ReceivedEvents.ConsumerPop())
        ReleaseReceived(event);
    for (UsrChannel& channel : m_UsrChannels)
    {
        if (UserMessageEvent* state = channel.receivedState.exchange(nullptr))
            ReleaseReceived(state);
        if (UserMessageEvent* state = channel.sendState.exchange(nullptr))
        {
            m_Buses->m_SentMessages.ProducerRelease(state->buffer);
            m_SentEvents.ProducerRelease(state);
        }
        if (channel.fragments != nullptr)
            ReleaseFragments(channel.fragments);
    }
}

void VirtualUserHost::SetHostId(int id)
{
    m_HostId = id;
}

bool VirtualUserHost::Init(const char* ip, uint16_t port)
{
    if (m_Topology.m_SlotCount == 0)
    {
        VNET_ERROR("Internal error: Max connections == 0");
        return false;
    }
    AllocateInternalStructures();
    InitInternalStructures(ip, port);
    return m_Host->IsOpen();
}

void VirtualUserHost::AllocateInternalStructures()
{
    const uint16_t slots = m_Topology.m_SlotCount;
    m_UsrConnections = std::vector<UsrConnection>(slots);
    m_NetConnections = std::vector<NetConnection>(slots);
    m_UsrChannels = std::vector<UsrChannel>(m_Topology.m_ChannelTotal);
    m_NetChannels = std::vector<NetChannel>(m_Topology.m_ChannelTotal);
    m_SendQueues.resize(slots);
    for (uint16_t slot = 0; slot < slots; ++slot)
        m_SendQueues[slot].reset(new SendQueue(255));
}

void VirtualUserHost::InitInternalStructures(const char* ip, uint16_t port)
{
    uint32_t channelIndex = 0;
    for (uint16_t slot = 0; slot < m_Topology.m_SlotCount; ++slot)
        SetupConnection(slot, m_Topology.GetConfigForSlot(slot), &channelIndex);
    m_RelayHost.Reset();
    HostContext context;
    context.buses = m_Buses;
    context.receivedEvents = &m_ReceivedEvents;
    context.sentEvents = &m_SentEvents;
    context.relayHost = &m_RelayHost;
    context.credentials = &m_Credentials;
    context.incomingMessages = m_Counters != nullptr ? &m_Counters->incomingMessages : nullptr;
    context.hostTag = m_HostTag;
    context.hostId = m_HostId;
    m_Host.reset(new Host(context, ip, port, m_Topology));
    for (uint16_t slot = 0; slot < m_Topology.m_SlotCount; ++slot)
        m_Host->ResetConnection(&m_NetConnections[slot]);
    m_Host->AssignConnections(m_NetConnections.data(), m_Topology.m_SlotCount);
}

void VirtualUserHost::SetupConnection(uint16_t slot, const ConnectionConfig& config, uint32_t* channelIndex)
{
    UsrConnection& usr = m_UsrConnections[slot];
    NetConnection& net = m_NetConnections[slot];
    usr.connectionId = slot;
    usr.state.store(kStateFree);
    usr.error.store(0);
    usr.config = &config;
    usr.sendQueue = m_SendQueues[slot].get();
    usr.channels = m_UsrChannels.data() + *channelIndex;
    net.timer.owner = &net;
    net.connectionId = slot;
    net.state = &usr.state;
    net.error = &usr.error;
    net.config = &config;
    net.sendQueue = usr.sendQueue;
    net.channels = m_NetChannels.data() + *channelIndex;
    net.lastChannelIndex = static_cast<uint8_t>(config.m_ChannelCount - 1);
    net.headerSize = net.BaseHeaderSize();
    for (uint8_t id = 0; id < config.m_ChannelCount; ++id)
    {
        UsrChannel& usrChannel = usr.channels[id];
        NetChannel& netChannel = net.channels[id];
        usrChannel.channelId = netChannel.channelId = id;
        usrChannel.qos = netChannel.qos = convert_qos(config.GetChannels()[id]);
        netChannel.receivedState = &usrChannel.receivedState;
        netChannel.sendState = &usrChannel.sendState;
        if (usrChannel.qos.IsFragmented())
        {
            m_FragmentContexts.emplace_back(new FragmentedMessageContext());
            usrChannel.fragments = m_FragmentContexts.back().get();
            usrChannel.fragments->sendId = static_cast<uint8_t>(GetRandNotZero());
            usrChannel.fragments->reliable = usrChannel.qos.IsReliable();
            usrChannel.fragments->window = net.AckWindowSize();
        }
        if (netChannel.qos.IsSequenced() && netChannel.qos.IsReliable())
        {
            m_OrderedRings.emplace_back(new UserMessageEvent*[kOrderedWindow]());
            netChannel.orderedRing = m_OrderedRings.back().get();
        }
    }
    *channelIndex += config.m_ChannelCount;
}

uint16_t VirtualUserHost::FindFreeSlot(uint16_t specialId)
{
    const uint16_t specials = static_cast<uint16_t>(m_Topology.m_Special.size());
    if (specialId != 0)
    {
        if (specialId > specials)
        {
            VNET_ERROR("connection Id {%d} greater then registered amount of connection exceptions",
                static_cast<int>(specialId));
            return 0;
        }
        uint32_t expected = kStateFree;
        if (!m_UsrConnections[specialId].state.compare_exchange_strong(expected, kStateClaimed))
        {
            VNET_ERROR(" Connection {%d} has been already in use", static_cast<int>(specialId));
            return 0;
        }
        return specialId;
    }
    for (uint32_t slot = specials + 1u; slot < m_Topology.m_SlotCount; ++slot)
    {
        uint32_t expected = kStateFree;
        if (m_UsrConnections[slot].state.compare_exchange_strong(expected, kStateClaimed))
            return static_cast<uint16_t>(slot);
    }
    return 0;
}

uint16_t VirtualUserHost::ClaimAndResolve(const char* address, uint16_t port, uint16_t specialId, uint8_t* error)
{
    if (address == nullptr || address[0] == '\0')
    {
        VNET_ERROR("Wrong ip address {} or port {%d}", static_cast<int>(port));
        *error = kVNETWrongOperation;
        return 0;
    }
    const uint16_t id = FindFreeSlot(specialId);
    if (id == 0)
    {
        VNET_ERROR("No free connection");
        *error = kVNETNoResources;
        return 0;
    }
    NetConnection& net = m_NetConnections[id];
    const int length = PrepareUDPAddress(
        address, port, reinterpret_cast<sockaddr*>(&net.peerAddress), sizeof(net.peerAddress), m_Host->GetFamily());
    if (length <= 0)
    {
        m_UsrConnections[id].state.store(kStateFree);
        VNET_ERROR("Wrong ip address {%s} or port {%d}", address, static_cast<int>(port));
        *error = kVNETWrongOperation;
        return 0;
    }
    net.peerAddressLength = static_cast<uint32_t>(length);
    return id;
}

uint16_t VirtualUserHost::Connect(const char* address, uint16_t port, uint16_t specialId, uint8_t* error)
{
    const uint16_t id = ClaimAndResolve(address, port, specialId, error);
    if (id != 0)
        m_UsrConnections[id].state.store(kStateConnecting);
    return id;
}

uint16_t VirtualUserHost::ConnectSockAddr(const sockaddr* address, uint32_t length, uint16_t specialId, uint8_t* error)
{
    if (address == nullptr || length == 0 || length > sizeof(sockaddr_storage)
        || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
    {
        VNET_ERROR("Invalid sockaddr object");
        *error = kVNETWrongOperation;
        return 0;
    }
    const uint16_t id = FindFreeSlot(specialId);
    if (id == 0)
    {
        VNET_ERROR("No free connection");
        *error = kVNETNoResources;
        return 0;
    }
    NetConnection& net = m_NetConnections[id];
    memcpy(&net.peerAddress, address, length);
    net.peerAddressLength = length;
    m_UsrConnections[id].state.store(kStateConnecting);
    return id;
}

bool VirtualUserHost::Disconnect(uint16_t connectionId, uint8_t* error)
{
    if (connectionId == 0 || connectionId >= m_Topology.m_SlotCount
        || m_UsrConnections[connectionId].state.load() != kStateConnected)
    {
        VNET_ERROR("Call disconnect on not connected connection");
        *error = kVNETWrongConnection;
        return false;
    }
    m_UsrConnections[connectionId].state.store(kStateDisconnectRequested);
    return true;
}

UserMessageEvent* VirtualUserHost::MakeEvent(
    uint16_t connectionId, uint8_t channelId, VnetMemoryBuffer* buffer, uint16_t length)
{
    UserMessageEvent* event = m_SentEvents.ProducerAcquire();
    if (event == nullptr)
        return nullptr;
    event->buffer = buffer;
    event->data = buffer != nullptr ? buffer->data : nullptr;
    event->length = length;
    event->connectionId = connectionId;
    event->channelId = channelId;
    event->hostId = m_HostId;
    event->hostTag = m_HostTag;
    return event;
}

bool VirtualUserHost::Send(
    uint16_t connectionId, uint8_t channelId, const uint8_t* data, uint16_t length, uint8_t* error)
{
    if (data == nullptr)
    {
        VNET_ERROR("Data buffer is not initialized");
        *error = kVNETWrongOperation;
        return false;
    }
    if (connectionId == 0 || connectionId >= m_Topology.m_SlotCount)
    {
        *error = kVNETWrongChannel;
        return false;
    }
    UsrConnection& connection = m_UsrConnections[connectionId];
    if (channelId >= connection.config->m_ChannelCount)
    {
        VNET_ERROR(
            "Wrong channelId {%d} for connectionId {%d}", static_cast<int>(channelId), static_cast<int>(connectionId));
        *error = kVNETWrongChannel;
        return false;
    }
    if (m_MulticastCount != 0)
    {
        VNET_ERROR("Broadcast or group sending have not finished yet");
        *error = kVNETWrongOperation;
        return false;
    }
    return SendInt(connection, connection.channels[channelId], data, length, error);
}

bool VirtualUserHost::QueueEvent(UsrConnection& connection, UsrChannel& channel, UserMessageEvent* event)
{
    if (!channel.qos.IsStateUpdate())
    {
        connection.sendQueue->Enqueue(event);
        return true;
    }
    UserMessageEvent* older = VnetAtomicExchangePointer<UserMessageEvent>(channel.sendState, event);
    if (older != nullptr)
    {
        // Only the newest state leaves; the unsent older one goes.
        m_Buses->m_SentMessages.ProducerRelease(older->buffer);
        m_SentEvents.ProducerRelease(older);
        return true;
    }
    UserMessageEvent* notice = MakeEvent(connection.connectionId, channel.channelId, nullptr, 0);
    if (notice == nullptr)
    {
        // No notice can be queued: take the message back.
        if (UserMessageEvent* taken = VnetAtomicExchangePointer<UserMessageEvent>(channel.sendState, nullptr))
        {
            m_Buses->m_SentMessages.ProducerRelease(taken->buffer);
            m_SentEvents.ProducerRelease(taken);
        }
        return false;
    }
    connection.sendQueue->Enqueue(notice);
    return true;
}

bool VirtualUserHost::SendInt(
    UsrConnection& connection, UsrChannel& channel, const uint8_t* data, uint16_t length, uint8_t* error)
{
    if (connection.state.load() != kStateConnected)
    {
        *error = kVNETWrongConnection;
        return false;
    }
    const VNETConnectionConfig& config = connection.config->m_Config;
    const size_t queued = connection.sendQueue->Size();
    if (queued >= config.MaxSentMessageQueueSize)
    {
        *error = kVNETNoResources;
        return false;
    }
    const uint32_t room = config.MaxSentMessageQueueSize - static_cast<uint32_t>(queued);
    const uint32_t maxLength = config.PacketSize - kMaxHeaderSize;
    const uint8_t headerSize = channel.qos.headerSize;
    if (!channel.qos.IsFragmented())
    {
        if (length > maxLength || (length & 0x8000) != 0)
        {
            VNET_ERROR("Channel {%d} for connection {%d} does not support fragmented messages; MTU: {%d}, message "
                       "length: {%d}, max length {%d} ",
                static_cast<int>(channel.channelId), static_cast<int>(connection.connectionId),
                static_cast<int>(config.PacketSize), static_cast<int>(length), static_cast<int>(maxLength));
            *error = kVNETMessageToLong;
            return false;
        }
        VnetMemoryBuffer* buffer = m_Buses->m_SentMessages.ProducerAcquire();
        if (buffer == nullptr || buffer->capacity < static_cast<uint32_t>(headerSize) + length)
        {
            m_Buses->m_SentMessages.ProducerRelease(buffer);
            VNET_ERROR("No memory to allocate message with len {%d} ", static_cast<int>(length));
            *error = kVNETNoResources;
            return false;
        }
        memcpy(buffer->data + headerSize, data, length);
        buffer->length = static_cast<uint16_t>(headerSize + length);
        UserMessageEvent* event = MakeEvent(connection.connectionId, channel.channelId, buffer, buffer->length);
        if (event == nullptr)
        {
            VNET_ERROR("No free outgoing events for connectionId {%d}, channelId {%d}",
                static_cast<int>(connection.connectionId), static_cast<int>(channel.channelId));
            m_Buses->m_SentMessages.ProducerRelease(buffer);
            *error = kVNETNoResources;
            return false;
        }
        if (!QueueEvent(connection, channel, event))
        {
            *error = kVNETNoResources;
            return false;
        }
        if (m_Counters != nullptr)
            m_Counters->CountOutgoing();
        return true;
    }
    const uint32_t fragmentSize = config.FragmentSize == 0 ? 1 : config.FragmentSize;
    const uint32_t count = (length + fragmentSize - 1) / fragmentSize;
    if (count == 0 || count > room || count > kMaxFragments || !m_SentEvents.HasRoomFor(count))
    {
        *error = kVNETNoResources;
        return false;
    }
    VnetMemoryBuffer* buffers[kMaxFragments];
    for (uint32_t i = 0; i < count; ++i)
    {
        buffers[i] = m_Buses->m_SentMessages.ProducerAcquire();
        const uint32_t slice = std::min<uint32_t>(fragmentSize, length - i * fragmentSize);
        if (buffers[i] == nullptr || buffers[i]->capacity < headerSize + slice)
        {
            for (uint32_t taken = 0; taken <= i; ++taken)
                m_Buses->m_SentMessages.ProducerRelease(buffers[taken]);
            VNET_ERROR("no free memory for long message");
            *error = kVNETMessageToLong;
            return false;
        }
    }
    FragmentedMessageContext* context = channel.fragments;
    if (++context->sendId == 0)
        context->sendId = 1;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t slice = std::min<uint32_t>(fragmentSize, length - i * fragmentSize);
        memcpy(buffers[i]->data + headerSize, data + i * fragmentSize, slice);
        buffers[i]->length = static_cast<uint16_t>(headerSize + slice);
        UserMessageEvent* event = MakeEvent(connection.connectionId, channel.channelId, buffers[i], buffers[i]->length);
        event->fragmentId = context->sendId;
        event->fragmentCount = static_cast<uint8_t>(count);
        event->fragmentIndex = static_cast<uint8_t>(i);
        connection.sendQueue->Enqueue(event);
    }
    if (m_Counters != nullptr)
        m_Counters->CountOutgoing();
    return true;
}
} // namespace VNET
