// Test entry: brings the engine's runtime up the way the player does before any test runs.
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Tests/Helpers/DeathTestStyle.h"
#include "Tests/Helpers/FailureSummary.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Everything allocated until here (the test registry, the standard library) came from the
    // fallback heap; from now on the labels reach their real allocators on this, the main thread.
    MemoryManager::StaticInitialize();
    // The cases of a shard share one process, whose earlier cases may have left threads running:
    // a death test's child is started afresh rather than forked from that process. Chosen before the
    // command line is read, so that --gtest_death_test_style may choose otherwise too.
    UseFreshDeathTestChildren();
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
