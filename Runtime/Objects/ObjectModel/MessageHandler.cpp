#include "Runtime/Objects/ObjectModel/MessageHandler.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
bool s_IsWorldPlaying = true;
} // namespace

bool IsWorldPlaying()
{
    return s_IsWorldPlaying;
}

void SetIsWorldPlaying(bool playing)
{
    s_IsWorldPlaying = playing;
}

MessageForwarder::MessageForwarder()
    : m_SupportedMessages(kMemBaseObject)
    , m_SupportedMessagesParameter(kMemBaseObject)
    , m_GeneralMessage(nullptr)
    , m_CanHandleNotificationCallback(nullptr)
{
}

void MessageForwarder::RegisterMessageCallback(int messageID, MessageCallback callback, int parameterClassId)
{
    if (messageID < 0)
        return;
    if (m_SupportedMessages.size() < static_cast<size_t>(messageID) + 1)
    {
        m_SupportedMessages.resize_initialized(messageID + 1, nullptr);
        m_SupportedMessagesParameter.resize_initialized(messageID + 1, 0);
    }
    m_SupportedMessages[messageID] = callback;
    m_SupportedMessagesParameter[messageID] = parameterClassId;
}

void MessageForwarder::RegisterAllMessagesCallback(
    MessageCallback generalCallback, CanHandleNotificationCallback canHandle)
{
    m_GeneralMessage = generalCallback;
    m_CanHandleNotificationCallback = canHandle;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    const size_t count = std::max(m_SupportedMessages.size(), base.m_SupportedMessages.size());
    m_SupportedMessages.resize_initialized(count, nullptr);
    m_SupportedMessagesParameter.resize_initialized(count, 0);
    for (size_t i = 0; i < base.m_SupportedMessages.size(); ++i)
    {
        if (m_SupportedMessages[i] == nullptr && base.m_SupportedMessages[i] != nullptr)
        {
            m_SupportedMessages[i] = base.m_SupportedMessages[i];
            m_SupportedMessagesParameter[i] = base.m_SupportedMessagesParameter[i];
        }
    }
    if (m_GeneralMessage == nullptr)
        m_GeneralMessage = base.m_GeneralMessage;
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& message) const
{
    if (GetCallback(message.messageID) != nullptr)
        return true;
    return m_GeneralMessage != nullptr && message.HasOption(MessageIdentifier::kSendToScripts);
}

bool MessageForwarder::WillHandleMessage(void* receiver, const MessageIdentifier& message) const
{
    if (GetCallback(message.messageID) != nullptr)
        return true;
    if (m_GeneralMessage == nullptr || !message.HasOption(MessageIdentifier::kSendToScripts))
        return false;
    if (m_CanHandleNotificationCallback == nullptr)
        return false;
    MessageData empty;
    return m_CanHandleNotificationCallback(receiver, message.messageID, empty);
}

int MessageForwarder::GetExpectedParameter(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_SupportedMessagesParameter.size())
        return 0;
    return m_SupportedMessagesParameter[messageID];
}

MessageHandler::MessageHandler()
    : m_SupportedMessages(kMemBaseObject)
    , m_ClassCount(0)
    , m_MessageCount(0)
    , m_MessageIDToIdentifier(kMemBaseObject)
{
}

void MessageHandler::InitializeMessageIdentifiers()
{
    MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);
    m_MessageNameToIndex.clear();
    m_MessageIDToIdentifier.clear();
    m_MessageIDToIdentifier.reserve(sorted.size());
    int messageID = 0;
    for (MessageIdentifier::SortedMessages::iterator it = sorted.begin(); it != sorted.end(); ++it, ++messageID)
    {
        m_MessageNameToIndex[it->first] = messageID;
        MessageIdentifier numbered = it->second;
        numbered.messageID = messageID;
        m_MessageIDToIdentifier.push_back(numbered);
    }
    m_MessageCount = messageID;

    for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
    {
        std::map<std::string, int>::iterator found = m_MessageNameToIndex.find(message->messageName);
        if (found != m_MessageNameToIndex.end())
            message->messageID = found->second;
    }
}

void MessageHandler::Initialize(const MessageForwarders& forwarders)
{
    m_Forwarder = forwarders;
    m_ClassCount = static_cast<int>(m_Forwarder.size());
    m_MessageCount = static_cast<int>(m_MessageIDToIdentifier.size());
    m_SupportedMessages.resize(0);
    m_SupportedMessages.resize(static_cast<size_t>(m_ClassCount) * m_MessageCount, false);

    for (int classID = 0; classID < m_ClassCount; ++classID)
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
            if (ForwarderHandles(classID, messageID, true))
                m_SupportedMessages.set(static_cast<size_t>(messageID) * m_ClassCount + classID);
}

bool MessageHandler::ForwarderHandles(int classID, int messageID, bool reportMismatch) const
{
    const MessageForwarder& forwarder = m_Forwarder[classID];
    const MessageIdentifier& message = m_MessageIDToIdentifier[messageID];
    if (!forwarder.HasMessageCallback(message))
        return false;
    const int expected = forwarder.GetExpectedParameter(messageID);
    if (expected == 0 || expected == message.parameterClassId)
        return true;
    if (reportMismatch)
    {
        char text[4096];
        snprintf(text, sizeof(text),
            "The message: %s in the class with classID: %d uses a parameter type that is different from "
            "the message's parameter type: %d != %d.",
            message.messageName, classID, expected, message.parameterClassId);
        ErrorString(text);
    }
    return false;
}

bool MessageHandler::WillHandleMessage(void* receiver, int classID, int messageID) const
{
    return m_Forwarder[classID].WillHandleMessage(receiver, m_MessageIDToIdentifier[messageID]);
}

void MessageHandler::SetMessageEnabled(int classID, int messageID, bool enabled)
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return;
    const size_t bit = static_cast<size_t>(messageID) * m_ClassCount + classID;
    if (!enabled)
    {
        m_SupportedMessages.reset(bit);
        return;
    }
    if (ForwarderHandles(classID, messageID, false))
        m_SupportedMessages.set(bit);
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    return m_MessageIDToIdentifier[messageID].messageName;
}

int MessageHandler::MessageIDToParameter(int messageID) const
{
    return m_MessageIDToIdentifier[messageID].parameterClassId;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int messageID) const
{
    return m_MessageIDToIdentifier[messageID];
}

int MessageHandler::MessageNameToID(const std::string& name) const
{
    std::map<std::string, int>::const_iterator found = m_MessageNameToIndex.find(name);
    return found != m_MessageNameToIndex.end() ? found->second : -1;
}
