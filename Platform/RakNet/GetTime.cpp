#include "Platform/RakNet/GetTime.h"

#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Threads/ThreadHelper.h"

#include <atomic>
#include <thread>

namespace RakNet
{
namespace
{
std::atomic<Time (*)()> s_PeerTimeSource { nullptr };

Time SteadyMilliseconds()
{
    static const uint64_t s_Start = GetTimestamp();
    return static_cast<Time>(TimeToNanoseconds(GetTimestamp() - s_Start) / 1000000);
}
} // namespace

Time GetTime()
{
    Time (*source)() = s_PeerTimeSource.load();
    return source != nullptr ? source() : SteadyMilliseconds();
}

TimeMS GetTimeMS()
{
    return static_cast<TimeMS>(GetTime());
}

void SetTimeSource(Time (*source)())
{
    s_PeerTimeSource.store(source);
}
} // namespace RakNet

void RakSleep(unsigned int milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        ThreadHelper::Sleep(milliseconds / 1000.0);
}
