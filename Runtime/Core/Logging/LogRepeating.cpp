#include "Runtime/Core/Logging/LogRepeating.h"

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <set>
#include <string>
#include <tuple>

namespace
{
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemUtility>> UtilityString;

struct RepeatingLogMessage
{
    UtilityString message;
    int mode;
    int instanceID;

    bool operator<(const RepeatingLogMessage& other) const
    {
        return std::tie(instanceID, mode, message) < std::tie(other.instanceID, other.mode, other.message);
    }
};

// Both the main thread and the render thread log repeating messages, so the set has a lock.
struct RepeatingLogMessages
{
    Mutex lock;
    std::set<RepeatingLogMessage, std::less<RepeatingLogMessage>, stl_allocator<RepeatingLogMessage, kMemUtility>>
        shown;
};
} // namespace

// Built at runtime initialisation and destroyed at clean-up; outside that window every repeating
// message is logged.
static RuntimeStatic<RepeatingLogMessages> s_LogMessages(kMemUtility);

static struct LogMessagesRegistration
{
    LogMessagesRegistration()
    {
        s_LogMessages.Setup("LogMessages", "", RuntimeStatic<RepeatingLogMessages>::kInitializeOnRuntimeInitialize, 0);
    }
} s_LogMessagesRegistration;

void InitializeRepeatingLogMessages()
{
    RuntimeStatic<RepeatingLogMessages>::StaticInitialize(&s_LogMessages);
}

void CleanupRepeatingLogMessages()
{
    RuntimeStatic<RepeatingLogMessages>::StaticDestroy(&s_LogMessages);
}

// Inserts the message and tells whether it was new.
static bool MarkShown(RepeatingLogMessages& messages, const char* message, int mode, int instanceID)
{
    Mutex::AutoLock lock(messages.lock);
    return messages.shown.insert(RepeatingLogMessage { UtilityString(message), mode, instanceID }).second;
}

void LogRepeatingStringWithFlags(const char* message, int mode, int instanceID)
{
    if (message == nullptr)
        message = "";
    // The lock is released before logging: a log callback may log repeating messages itself.
    RepeatingLogMessages* messages = s_LogMessages.GetPointer();
    if (messages != nullptr && !MarkShown(*messages, message, mode, instanceID))
        return;
    DebugStringToFile(message, 0, "", 0, mode, instanceID, 0, nullptr);
}

void ClearRepeatingLogMessageState()
{
    RepeatingLogMessages* messages = s_LogMessages.GetPointer();
    if (messages == nullptr)
        return;
    Mutex::AutoLock lock(messages->lock);
    messages->shown.clear();
}
