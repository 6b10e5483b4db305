#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <map>
#include <string>

// A named message sent to the components of a game object; the name is also the script method
// that receives it. Every message is one static record of the message table.
struct MessageIdentifier
{
    enum Options
    {
        kNoSendOptions = 0,
        // May reach scripts through a class's catch-all handler.
        kSendToScripts = 1 << 0,
        // Not numbered: cannot be registered for or sent.
        kDontSendToScripts = 1 << 1,
        // Not delivered to disabled script behaviours.
        kDontSendToDisabled = 1 << 2
    };

    // Payload ids that are not classes.
    enum ParameterClassIDs
    {
        kNoParameter = 0,
        kIntParameter = 100000,
        kBoolParameter = 100001,
        kFloatParameter = 100002,
        kScriptingObjectParameter = 100003,
        kCollisionParameter = 100004,
        kVelocityParameter = 100005,
        kRootMotionParameter = 100006,
        kCollision2DParameter = 100007,
        kMixerFloatChangeParameter = 100008,
        kMixerBoolChangeParameter = 100009,
        kCollider2DUpdateParameter = 100010
    };

    constexpr MessageIdentifier(
        const char* name, int messageOptions, int parameterClass = 0, const char* scriptParameterClassName = nullptr)
        : messageName(name)
        , scriptParamClassName(scriptParameterClassName)
        , messageID(-1)
        , parameterClassId(parameterClass)
        , options(messageOptions)
    {
    }

    bool HasOption(int option) const { return (options & option) != 0; }

    const char* messageName;
    const char* scriptParamClassName;
    int messageID;
    int parameterClassId;
    int options;

    typedef dynamic_array<MessageIdentifier*> RegisteredMessages;
    typedef std::map<std::string, MessageIdentifier> SortedMessages;

    // Every record of the message table in table order (filled by StaticInitialize, which the
    // first call runs when the start-up registry has not yet).
    static RegisteredMessages& GetRegisteredMessages();
    // By name, every registered message whose kDontSendToScripts option equals the argument
    // (false gives the numbered ones). Conflicting definitions of one name are logged; the first
    // definition stays.
    static SortedMessages GetSortedMessages(bool unnumberedOnes);
    static void StaticInitialize(void* userData = nullptr);
    static void StaticDestroy(void* userData = nullptr);
};
