// Test entry: brings the engine's runtime up the way the player does before any test runs.
#include "Runtime/Core/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Everything allocated until here (the test registry, the standard library) came from the
    // fallback heap; from now on the labels reach their real allocators on this, the main thread.
    MemoryManager::StaticInitialize();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::StaticDestroy();
    return result;
}
