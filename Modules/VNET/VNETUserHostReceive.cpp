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

void VirtualUserHost::ReleaseFragments(FragmentedMessageContext* context)
{
    for (FragmentedMessageContext::Fragment& fragment : context->fragments)
    {
        if (fragment.event != nullptr)
            ReleaseReceived(fragment.event);
        fragment.event = nullptr;
    }
    context->assemblingId = 0;
    context->received = 0;
    context->expected = 0;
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

bool VirtualUserHost::ChannelAddReceivedFragment(FragmentedMessageContext* context, UserMessageEvent* event)
{
    const uint8_t index = event->fragmentIndex;
    const uint8_t count = event->fragmentCount;
    if (!(index < count && count <= kMaxFragments))
    {
        ReleaseReceived(event);
        return false;
    }
    if (context->assemblingId == 0 || VnetGtrThen8(event->fragmentId, context->assemblingId))
    {
        ReleaseFragments(context);
        context->assemblingId = event->fragmentId;
        context->expected = count;
        context->fragments[index].event = event;
        context->received = 1;
    }
    else if (event->fragmentId != context->assemblingId)
    {
        ReleaseReceived(event);
        return false;
    }
    else if (context->fragments[index].event != nullptr || count != context->expected)
    {
        ReleaseReceived(event);
        return false;
    }
    else
    {
        context->fragments[index].event = event;
        ++context->received;
    }
    return context->received == context->expected;
}

int VirtualUserHost::ReadFragmented(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId,
    uint8_t* buffer, uint32_t capacity, int* receivedSize, uint8_t* error)
{
    FragmentedMessageContext* context = m_UsrConnections[event->connectionId].channels[event->channelId].fragments;
    uint32_t total = 0;
    for (uint8_t i = 0; i < context->expected; ++i)
        total += context->fragments[i].event->length;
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
    for (uint8_t i = 0; i < context->expected; ++i)
    {
        UserMessageEvent* fragment = context->fragments[i].event;
        memcpy(buffer + at, fragment->data, fragment->length);
        at += fragment->length;
    }
    ReleaseFragments(context);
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
