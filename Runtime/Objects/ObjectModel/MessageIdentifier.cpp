#include "Runtime/Objects/ObjectModel/MessageIdentifier.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include <cstring>

namespace
{
MessageIdentifier::RegisteredMessages* s_RegisteredMessages = nullptr;

RegisterRuntimeInitializeAndCleanup s_MessageIdentifierCallbacks(
    &MessageIdentifier::StaticInitialize, &MessageIdentifier::StaticDestroy, 0);

bool SameText(const char* left, const char* right)
{
    if (left == nullptr || right == nullptr)
        return left == right;
    return strcmp(left, right) == 0;
}
} // namespace

void MessageIdentifier::StaticInitialize(void*)
{
    if (s_RegisteredMessages != nullptr)
        return;
    s_RegisteredMessages = VELTO_NEW(RegisteredMessages, kMemBaseObject)(kMemBaseObject);
    for (MessageIdentifier* message : kMessageTable)
        s_RegisteredMessages->push_back(message);
}

void MessageIdentifier::StaticDestroy(void*)
{
    if (s_RegisteredMessages != nullptr)
        VELTO_DELETE(s_RegisteredMessages, kMemBaseObject);
}

MessageIdentifier::RegisteredMessages& MessageIdentifier::GetRegisteredMessages()
{
    if (s_RegisteredMessages == nullptr)
        StaticInitialize();
    return *s_RegisteredMessages;
}

MessageIdentifier::SortedMessages MessageIdentifier::GetSortedMessages(bool unnumberedOnes)
{
    SortedMessages sorted;
    for (MessageIdentifier* message : GetRegisteredMessages())
    {
        if (message->HasOption(kDontSendToScripts) != unnumberedOnes)
            continue;
        SortedMessages::iterator found = sorted.find(message->messageName);
        if (found == sorted.end())
        {
            sorted.insert(std::make_pair(std::string(message->messageName), *message));
            continue;
        }
        const std::string parameterConflict = std::string("There are conflicting definitions of the message: ")
            + message->messageName
            + ". The parameter of one message has to be the same across all definitions of that message.";
        if (found->second.parameterClassId != message->parameterClassId)
            ErrorString(parameterConflict.c_str());
        if (!SameText(found->second.scriptParamClassName, message->scriptParamClassName))
            ErrorString(parameterConflict.c_str());
        if (found->second.options != message->options)
            ErrorString((std::string("There are conflicting options of the message: ") + message->messageName).c_str());
    }
    return sorted;
}
