#include "Platform/TV/Host/HostEventFeed.h"

#include "Platform/TV/Host/HostSDL.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace HostEventFeed
{
namespace
{
std::atomic<bool> s_Started { false };

// A whole record, or false at the end of the stream (or on an error).
bool ReadRecord(int descriptor, HostSDL::Event& event)
{
    size_t filled = 0;
    while (filled < sizeof(event.bytes))
    {
        const ssize_t got = read(descriptor, event.bytes + filled, sizeof(event.bytes) - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += static_cast<size_t>(got);
    }
    return true;
}
} // namespace

int PushRecordsUntilEnd(int descriptor)
{
    int pushed = 0;
    HostSDL::Event event;
    while (ReadRecord(descriptor, event))
        if (HostSDL::PushEvent(event) == 0)
            ++pushed;
    return pushed;
}

bool StartFromEnvironment()
{
    const char* value = getenv(kDescriptorVariable);
    if (value == nullptr || value[0] == '\0')
        return false;
    char* end = nullptr;
    const long descriptor = strtol(value, &end, 10);
    if (*end != '\0' || descriptor < 0 || descriptor > 0x7FFFFFFF)
        return false;
    if (s_Started.exchange(true))
        return false;
    // The stand-in's process ends with the player; the thread ends with the pipe or the process.
    std::thread(
        [descriptor]()
        {
            PushRecordsUntilEnd(static_cast<int>(descriptor));
            close(static_cast<int>(descriptor));
        })
        .detach();
    return true;
}
} // namespace HostEventFeed
