#include "Platform/RakNet/GetTime.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace RakNet
{
namespace
{
std::atomic<Time (*)()> s_PeerTimeSource { nullptr };

Time SteadyMilliseconds()
{
    static const std::chrono::steady_clock::time_point s_Start = std::chrono::steady_clock::now();
    return static_cast<Time>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s_Start).count());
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
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
