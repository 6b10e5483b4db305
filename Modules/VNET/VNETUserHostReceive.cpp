#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUserHost.h"
#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstring>

namespace VNET
{
void VirtualUserHost::ReleaseReceived(UserMessageEvent* event)
{
    m_Buses->m_Received.ConsumerRelease(event->buffer);
    event->buffer = nullptr;
    m_ReceivedEvents.ConsumerRelease(event);
}

void VirtualUserHost::ReleaseAssembly(FragmentedMessageContext* context, FragmentAssembly* assembly)
{
    for (UserMessageEvent*& fragment : assembly->fragments)
    {
        if (fragment != nullptr)
            ReleaseReceived(fragment);
        fragment = nullptr;
    }
    assembly->used = false;
    assembly->received = 0;
    assembly->expected = 0;
    if (context->complete == assembly)
        context->complete = nullptr;
}

void VirtualUserHost::ReleaseFragments(FragmentedMessageContext* context)
{
    for (FragmentAssembly* assembly : context->assemblies)
        if (assembly != nullptr)
            ReleaseAssembly(context, assembly);
    context->hasNewest = false;
    context->newestId = 0;
}

void VirtualUserHost::CleanApplicationSide(UsrConnection& connection)
{
    for (uint8_t id = 0; id < connection.config->m_ChannelCount; ++id)
    {
        UsrChannel& channel = connection.channels[id];
        if (UserMessageEvent* state = channel.receivedState.exchange(nullptr))
            ReleaseReceived(state);
        if (UserMessageEvent* state = channel.sendState.exchange(nullptr))
        {
            m_Buses->m_SentMessages.ProducerRelease(state->buffer);
            m_SentEvents.ProducerRelease(state);
        }
        if (channel.fragments != nullptr)
        {
            if (m_CurrentIsFragmented && m_CurrentEvent != nullptr
                && m_CurrentEvent->connectionId == connection.connectionId)
            {
                m_CurrentEvent = nullptr;
                m_CurrentIsFragmented = false;
            }
            ReleaseFragments(channel.fragments);
            channel.fragments->sendId = static_cast<uint8_t>(GetRandNotZero());
        }
    }
}

int VirtualUserHost::ReadMessage(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer,
    uint32_t capacity, int* receivedSize, uint8_t* error)
{
    m_CurrentEvent = event;
    m_CurrentIsFragmented = false;
    *connectionId = event->connectionId;
    *channelId = event->channelId;
    *receivedSize = event->length;
    if (capacity < event->length || buffer == nullptr)
    {
        *error = kVNETMessageToLong;
        return kVNETDataEvent;
    }
    memcpy(buffer, event->data, event->length);
    ReleaseReceived(event);
    m_CurrentEvent = nullptr;
    return kVNETDataEvent;
}

int VirtualUserHost::ReadCombinedPart(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId,
    uint8_t* buffer, uint32_t capacity, int* receivedSize, uint8_t* error)
{
    const UsrConnection& connection = m_UsrConnections[event->connectionId];
    const uint32_t width = connection.config->m_Config.MaxCombinedReliableMessageSize <= 255 ? 1 : 2;
    if (event->offset + width > event->length)
    {
        ReleaseReceived(event);
        m_CurrentEvent = nullptr;
        return kVNETNothing;
    }
    const uint8_t* at = event->data + event->offset;
    const uint32_t partLength = width == 1 ? at[0] : LoadBigEndian<uint16_t>(at);
    if (event->offset + width + partLength > event->length)
    {
        ReleaseReceived(event);
        m_CurrentEvent = nullptr;
        return kVNETNothing;
    }
    m_CurrentEvent = event;
    m_CurrentIsFragmented = false;
    *connectionId = event->connectionId;
    *channelId = event->channelId;
    *receivedSize = static_cast<int>(partLength);
    if (capacity < partLength || buffer == nullptr)
    {
        *error = kVNETMessageToLong;
        return kVNETDataEvent;
    }
    memcpy(buffer, at + width, partLength);
    event->offset = static_cast<uint16_t>(event->offset + width + partLength);
    if (event->offset >= event->length)
    {
        ReleaseReceived(event);
        m_CurrentEvent = nullptr;
    }
    return kVNETDataEvent;
}

FragmentAssembly* VirtualUserHost::UnreliableAssemblyFor(
    FragmentedMessageContext* context, const UserMessageEvent* event)
{
    // One message at a time: a newer one drops what is kept, an older fragment is late.
    FragmentAssembly* current
        = context->assemblies[0] != nullptr && context->assemblies[0]->used ? context->assemblies[0] : nullptr;
    if (current == nullptr || VnetGtrThen8(event->fragmentId, current->id))
    {
        if (current != nullptr)
            ReleaseAssembly(context, current);
        return context->Start(event->fragmentId, event->fragmentCount);
    }
    return event->fragmentId == current->id ? current : nullptr;
}

FragmentAssembly* VirtualUserHost::ReliableAssemblyFor(FragmentedMessageContext* context, const UserMessageEvent* event)
{
    if (FragmentAssembly* kept = context->Find(event->fragmentId))
        return kept;
    if (!context->hasNewest || VnetGtrThen8(event->fragmentId, context->newestId))
    {
        context->hasNewest = true;
        context->newestId = event->fragmentId;
        // Lost fragments of messages this far behind can no longer arrive through the receive
        // window: their peer never finished them.
        for (FragmentAssembly* assembly : context->assemblies)
            if (assembly != nullptr && assembly->used && context->AgeOf(assembly->id) > context->window)
            {
                VNET_WARNING("Warning: fragmented message {%d} fell behind the window and is dropped, connection {%d}",
                    static_cast<int>(assembly->id), static_cast<int>(event->connectionId));
                ReleaseAssembly(context, assembly);
            }
    }
    else if (context->AgeOf(event->fragmentId) > context->window)
    {
        VNET_WARNING("Warning: fragment of message {%d} is older than the window, connection {%d}",
            static_cast<int>(event->fragmentId), static_cast<int>(event->connectionId));
        return nullptr;
    }
    return context->Start(event->fragmentId, event->fragmentCount);
}

bool VirtualUserHost::ChannelAddReceivedFragment(FragmentedMessageContext* context, UserMessageEvent* event)
{
    const uint8_t index = event->fragmentIndex;
    const uint8_t count = event->fragmentCount;
    FragmentAssembly* assembly = nullptr;
    if (index < count && count <= kMaxFragments)
        assembly = context->reliable ? ReliableAssemblyFor(context, event) : UnreliableAssemblyFor(context, event);
    // A duplicate, or a fragment that disagrees with its message's count.
    if (assembly == nullptr || assembly->fragments[index] != nullptr || count != assembly->expected)
    {
        ReleaseReceived(event);
        return false;
    }
    assembly->fragments[index] = event;
    if (++assembly->received != assembly->expected)
        return false;
    context->complete = assembly;
    return true;
}

int VirtualUserHost::ReadFragmented(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId,
    uint8_t* buffer, uint32_t capacity, int* receivedSize, uint8_t* error)
{
    FragmentedMessageContext* context = m_UsrConnections[event->connectionId].channels[event->channelId].fragments;
    FragmentAssembly* assembly = context->complete;
    uint32_t total = 0;
    for (uint8_t i = 0; i < assembly->expected; ++i)
        total += assembly->fragments[i]->length;
    *connectionId = event->connectionId;
    *channelId = event->channelId;
    *receivedSize = static_cast<int>(total);
    if (capacity < total || buffer == nullptr)
    {
        // The fragments stay for a call with a larger buffer.
        m_CurrentEvent = event;
        m_CurrentIsFragmented = true;
        *error = kVNETMessageToLong;
        return kVNETDataEvent;
    }
    uint32_t at = 0;
    for (uint8_t i = 0; i < assembly->expected; ++i)
    {
        const UserMessageEvent* fragment = assembly->fragments[i];
        memcpy(buffer + at, fragment->data, fragment->length);
        at += fragment->length;
    }
    ReleaseAssembly(context, assembly);
    m_CurrentEvent = nullptr;
    m_CurrentIsFragmented = false;
    return kVNETDataEvent;
}

int VirtualUserHost::ReadEvent(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer,
    uint32_t capacity, int* receivedSize, uint8_t* error)
{
    if (event->combined)
        return ReadCombinedPart(event, connectionId, channelId, buffer, capacity, receivedSize, error);
    UsrChannel& channel = m_UsrConnections[event->connectionId].channels[event->channelId];
    if (!channel.qos.IsFragmented())
        return ReadMessage(event, connectionId, channelId, buffer, capacity, receivedSize, error);
    if (!ChannelAddReceivedFragment(channel.fragments, event))
        return kVNETNothing;
    return ReadFragmented(event, connectionId, channelId, buffer, capacity, receivedSize, error);
}

int VirtualUserHost::PopData(
    uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer, uint32_t capacity, int* receivedSize, uint8_t* error)
{
    if (*error != kVNETOk)
    {
        VNET_WARNING("Before call Receive function, error should be set to OK");
        *error = kVNETOk;
    }
    *receivedSize = 0;
    if (m_MulticastCount != 0)
    {
        VNET_ERROR("Previous multicast sending has not finished yet");
        *error = kVNETWrongOperation;
        return kVNETNothing;
    }
    if (UserMessageEvent* current = m_CurrentEvent)
    {
        if (m_CurrentIsFragmented)
        {
            const int result = ReadFragmented(current, connectionId, channelId, buffer, capacity, receivedSize, error);
            if (result != kVNETNothing)
                return result;
        }
        else if (current->hostTag != m_HostTag || current->connectionId == 0)
        {
            ReleaseReceived(current);
            m_CurrentEvent = nullptr;
        }
        else
        {
            UsrChannel& channel = m_UsrConnections[current->connectionId].channels[current->channelId];
            if (channel.qos.IsStateUpdate())
                if (UserMessageEvent* newer = channel.receivedState.exchange(nullptr))
                {
                    ReleaseReceived(current);
                    current = newer;
                }
            m_CurrentEvent = nullptr;
            const int result = current->combined
                ? ReadCombinedPart(current, connectionId, channelId, buffer, capacity, receivedSize, error)
                : ReadMessage(current, connectionId, channelId, buffer, capacity, receivedSize, error);
            if (result != kVNETNothing)
                return result;
        }
    }
    while (UserMessageEvent* event = m_ReceivedEvents.ConsumerPop())
    {
        if (event->hostTag != m_HostTag)
        {
            ReleaseReceived(event);
            continue;
        }
        if (event->connectionId == 0)
        {
            m_CurrentEvent = event;
            m_CurrentIsFragmented = false;
            return kVNETBroadcastEvent;
        }
        if (event->connectionId >= m_Topology.m_SlotCount)
        {
            ReleaseReceived(event);
            continue;
        }
        UsrConnection& connection = m_UsrConnections[event->connectionId];
        if (event->channelId == kSystemChannel)
        {
            const uint32_t state = connection.state.load();
            if (state == kStateConnectedNotified)
            {
                *connectionId = event->connectionId;
                connection.state.store(kStateConnected);
                ReleaseReceived(event);
                return kVNETConnectEvent;
            }
            if (state == kStateClosed)
            {
                CleanApplicationSide(connection);
                *connectionId = event->connectionId;
                *error = connection.error.exchange(0);
                connection.state.store(kStateFree);
                ReleaseReceived(event);
                return kVNETDisconnectEvent;
            }
            ReleaseReceived(event);
            continue;
        }
        if (event->channelId >= connection.config->m_ChannelCount)
        {
            ReleaseReceived(event);
            continue;
        }
        UsrChannel& channel = connection.channels[event->channelId];
        if (event->buffer == nullptr)
        {
            UserMessageEvent* state = channel.receivedState.exchange(nullptr);
            ReleaseReceived(event);
            if (state == nullptr)
                continue;
            event = state;
        }
        const int result = ReadEvent(event, connectionId, channelId, buffer, capacity, receivedSize, error);
        if (result != kVNETNothing)
            return result;
    }
    return kVNETNothing;
}
} // namespace VNET
