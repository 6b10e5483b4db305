// Shut-down and start-up of the memory manager run in a child process: the test process keeps its
// own manager running for every other test.
#include "Runtime/Core/Allocator/MemoryManager.h"

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Tests/Helpers/DeathTestStyle.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// Each failed check leaves the child with its own exit code, so a failure names its step.
#define CHILD_CHECK(condition, code)                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            _exit(code);                                                                                               \
    } while (0)

void ShutDownAndStartAgain()
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* fallback = manager.GetFallbackAllocator();
    void* liveAcrossShutdown = VELTO_MALLOC(kMemDefault, 100);
    void* tempAcrossShutdown = VELTO_MALLOC(kMemTempAlloc, 100);

    manager.FrameMaintenance(true);
    MemoryManager::StaticDestroy();
    CHILD_CHECK(!manager.IsActive(), 10);
    CHILD_CHECK(manager.GetAllocatorCount() == 0, 11);
    CHILD_CHECK(manager.GetTotalAllocatedMemory() == 0, 12);
    CHILD_CHECK(manager.GetAllocator(kMemDefault) == fallback, 13);
    CHILD_CHECK(manager.GetAllocator(kMemTempAlloc) == fallback, 14);

    // While not active every request is served by the fallback heap.
    const int earlyBefore = manager.GetEarlyTemporaryCount();
    void* early = VELTO_MALLOC(kMemBaseObject, 64);
    void* earlyTemp = VELTO_MALLOC(kMemTempAlloc, 64);
    CHILD_CHECK(fallback->Contains(early) && fallback->Contains(earlyTemp), 15);
    CHILD_CHECK(manager.GetEarlyTemporaryCount() == earlyBefore + 1, 16);
    VELTO_FREE(kMemTempAlloc, earlyTemp);
    CHILD_CHECK(manager.GetEarlyTemporaryCount() == earlyBefore, 17);

    // A block of an allocator taken out of service is still returned, not lost or handed to the system.
    BaseAllocator* owner = manager.GetAllocatorContainingPtr(liveAcrossShutdown);
    CHILD_CHECK(owner != nullptr && owner != fallback, 18);
    VELTO_FREE(kMemDefault, liveAcrossShutdown);
    CHILD_CHECK(!owner->Contains(liveAcrossShutdown), 19);
    (void)tempAcrossShutdown; // its stack went with the main thread's clean-up

    // Started again, the labels reach real allocators, and the early block is freed through search.
    MemoryManager::StaticInitialize();
    CHILD_CHECK(manager.IsActive() && manager.GetAllocatorCount() == 6, 20);
    CHILD_CHECK(manager.GetAllocator(kMemDefault) != fallback, 21);
    const uint32_t fallbackBlocks = fallback->GetNumberOfAllocations();
    VELTO_FREE(kMemBaseObject, early);
    CHILD_CHECK(fallback->GetNumberOfAllocations() == fallbackBlocks - 1, 22);
    void* fresh = VELTO_MALLOC(kMemTempAlloc, 64);
    CHILD_CHECK(manager.GetAllocator(kMemTempAlloc)->Contains(fresh), 23);
    VELTO_FREE(kMemTempAlloc, fresh);
    _exit(0);
}
} // namespace

TEST(MemoryManagerDeathTest, ShutDownMapsEveryLabelToTheFallbackAndStartUpRestoresTheAllocators)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(ShutDownAndStartAgain(), testing::ExitedWithCode(0), "");
}
