#include "Runtime/Core/Logging/LogRepeating.h"

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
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
static RepeatingLogMessages* s_LogMessages = nullptr;

void InitializeRepeatingLogMessages()
{
    if (s_LogMessages == nullptr)
        s_LogMessages = VELTO_NEW(RepeatingLogMessages, kMemUtility)();
}

void CleanupRepeatingLogMessages()
{
    VELTO_DELETE(s_LogMessages, kMemUtility);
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
    if (s_LogMessages != nullptr && !MarkShown(*s_LogMessages, message, mode, instanceID))
        return;
    DebugStringToFile(message, 0, "", 0, mode, instanceID, 0, nullptr);
}

void ClearRepeatingLogMessageState()
{
    if (s_LogMessages == nullptr)
        return;
    Mutex::AutoLock lock(s_LogMessages->lock);
    s_LogMessages->shown.clear();
}
