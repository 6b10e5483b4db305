// Test entry: brings the engine's runtime up the way the player does before any test runs.
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Tests/Helpers/FailureSummary.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Everything allocated until here (the test registry, the standard library) came from the
    // fallback heap; from now on the labels reach their real allocators on this, the main thread.
    MemoryManager::StaticInitialize();
    // The cases of a shard share one process, whose earlier cases may have left threads running:
    // a death test's child is started afresh rather than forked from that process. Set before the
    // command line is read, so GTEST_DEATH_TEST_STYLE or --gtest_death_test_style may choose "fast",
    // as a run under qemu-arm must: the host starts no armhf program afresh without the emulator.
    if (getenv("GTEST_DEATH_TEST_STYLE") == nullptr)
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    InstallFailureSummary(testing::UnitTest::GetInstance()->listeners());
    const int result = RUN_ALL_TESTS();
    // A case may leave the file reader's thread running; it ends before the allocators go, which
    // it would otherwise still be allocating through.
    CleanupAsyncReadManager();
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::StaticDestroy();
    return result;
}
