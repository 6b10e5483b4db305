#include "Runtime/Core/Platform/PlatformTime.h"

#include "Runtime/Core/Allocator/MemoryManager.h"

#include <atomic>
#include <ctime>

namespace
{
// A monotonic clock, so that a change of the wall clock never makes time run backwards.
int64_t NowInNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::atomic<int64_t> s_StartupTime { -1 };
} // namespace

double GetTimeSinceStartup()
{
    const int64_t now = NowInNanoseconds();
    int64_t start = s_StartupTime.load(std::memory_order_acquire);
    if (start < 0)
    {
        int64_t unset = -1;
        if (s_StartupTime.compare_exchange_strong(unset, now, std::memory_order_acq_rel))
            return 0.0;
        start = unset;
    }
    return static_cast<double>(now - start) * 1e-9;
}

uint64_t GetTimestamp()
{
    return static_cast<uint64_t>(NowInNanoseconds());
}

uint64_t GetUsedHeapSize()
{
    return GetMemoryManager().GetTotalAllocatedMemory();
}
