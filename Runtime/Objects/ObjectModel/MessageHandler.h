#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Objects/ObjectModel/MessageIdentifier.h"
#include "Runtime/Objects/ObjectModel/ScriptingObjectBridge.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class Object;

// The payload handed to every handler: a payload class id and one word of data.
struct MessageData
{
    int type = 0;
    intptr_t data = 0;
    ScriptingObjectPtr scriptingObject = nullptr;

    template<class T>
    void SetData(T value, int classID)
    {
        static_assert(sizeof(T) <= sizeof(intptr_t), "a payload is one word");
        data = 0;
        memcpy(&data, &value, sizeof(T));
        type = classID;
    }
    template<class T>
    T GetData() const
    {
        T value;
        memcpy(&value, &data, sizeof(T));
        return value;
    }
    void SetScriptingObject(ScriptingObjectPtr object)
    {
        scriptingObject = object;
        type = MessageIdentifier::kScriptingObjectParameter;
    }
};

typedef void (*MessageCallback)(void* receiver, int messageID, MessageData& data);
typedef bool (*CanHandleNotificationCallback)(void* receiver, int messageID, MessageData& data);

// One class's handlers, indexed by message id.
class MessageForwarder
{
public:
    MessageForwarder();

    void RegisterMessageCallback(int messageID, MessageCallback callback, int parameterClassId);
    void RegisterAllMessagesCallback(MessageCallback generalCallback, CanHandleNotificationCallback canHandle);
    // Takes the base's handlers for messages this class does not handle itself.
    void AddBaseMessages(const MessageForwarder& base);
    // Inline: sending a message is one bit test and one indirect call, with nothing in between.
    void HandleMessage(void* receiver, int messageID, MessageData& data) const
    {
        if (MessageCallback callback = GetCallback(messageID))
            callback(receiver, messageID, data);
        else if (m_GeneralMessage != nullptr)
            m_GeneralMessage(receiver, messageID, data);
    }
    bool HasMessageCallback(const MessageIdentifier& message) const;
    bool WillHandleMessage(void* receiver, const MessageIdentifier& message) const;
    // The payload class the handler expects; 0 means any.
    int GetExpectedParameter(int messageID) const;

private:
    MessageCallback GetCallback(int messageID) const
    {
        if (messageID < 0 || static_cast<size_t>(messageID) >= m_SupportedMessages.size())
            return nullptr;
        return m_SupportedMessages[messageID];
    }

    dynamic_array<MessageCallback> m_SupportedMessages;
    dynamic_array<int> m_SupportedMessagesParameter;
    MessageCallback m_GeneralMessage;
    CanHandleNotificationCallback m_CanHandleNotificationCallback;
};

// Indexed by class id.
typedef std::vector<MessageForwarder, stl_allocator<MessageForwarder, kMemBaseObject>> MessageForwarders;

// Numbers the messages and keeps the class x message matrix: whether a class handles a message
// is one bit test.
class MessageHandler
{
public:
    MessageHandler();

    // Numbers every message without kDontSendToScripts in name order and writes the ids into the
    // static records.
    void InitializeMessageIdentifiers();
    // Copies the forwarders (indexed by class id) and builds the matrix.
    void Initialize(const MessageForwarders& forwarders);

    bool HasMessageCallback(int classID, int messageID) const
    {
        return m_SupportedMessages.test(static_cast<size_t>(messageID) * m_ClassCount + classID);
    }
    bool WillHandleMessage(void* receiver, int classID, int messageID) const;
    // Switches one message off or back on for the components of one class (bit classID +
    // messageID x class count). Switching on never claims a message the class has no handler
    // for; ids outside the table are ignored.
    void SetMessageEnabled(int classID, int messageID, bool enabled);
    void HandleMessage(void* receiver, int classID, int messageID, MessageData& data) const
    {
        m_Forwarder[classID].HandleMessage(receiver, messageID, data);
    }

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    const char* MessageIDToName(int messageID) const;
    int MessageIDToParameter(int messageID) const;
    MessageIdentifier MessageIDToMessageIdentifier(int messageID) const;
    int MessageNameToID(const std::string& name) const;

private:
    // The class has a handler for the message whose payload type matches the message's.
    bool ForwarderHandles(int classID, int messageID, bool reportMismatch) const;

    dynamic_bitset m_SupportedMessages;
    MessageForwarders m_Forwarder;
    int m_ClassCount;
    int m_MessageCount;
    dynamic_array<MessageIdentifier> m_MessageIDToIdentifier;
    std::map<std::string, int> m_MessageNameToIndex;
};

// Starts true and stays true in the player.
bool IsWorldPlaying();
void SetIsWorldPlaying(bool playing);
