#include "Modules/Physics/PhysicsKitCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

using namespace physx;

TEST(PhysicsErrorStreamTest, DebugInfoIsLoggedTwiceAndWarningsNever)
{
    ErrorStream stream;
    const struct
    {
        PxErrorCode::Enum code;
        int lines;
    } cases[]
        = { { PxErrorCode::eDEBUG_INFO, 2 }, { PxErrorCode::eDEBUG_WARNING, 0 }, { PxErrorCode::ePERF_WARNING, 0 },
              { PxErrorCode::eINVALID_PARAMETER, 1 }, { PxErrorCode::eINTERNAL_ERROR, 1 } };
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        stream.reportError(c.code, "the kit reports", "KitFile.cpp", 12);
        EXPECT_EQ(c.lines, console.Count("the kit reports")) << c.code;
    }
}

TEST(PhysicsKitAllocatorTest, BlocksAreAlignedToSixteenBytes)
{
    NovodexAllocator allocator;
    for (size_t size : { 1u, 40u, 1000u })
    {
        void* block = allocator.allocate(size, "Test", __FILE__, __LINE__);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16) << size;
        allocator.deallocate(block);
    }
}

TEST(PhysicsKitDispatcherTest, ATaskRunsAndIsReleasedAtOnce)
{
    struct CountingTask : PxBaseTask
    {
        void run() override { ++runs; }
        const char* getName() const override { return "Counting"; }
        void release() override { released = runs; }
        int runs = 0;
        int released = -1;
    } task;
    PhysxJobDispatcher dispatcher;
    dispatcher.submitTask(task);
    EXPECT_EQ(1, task.runs);
    EXPECT_EQ(1, task.released);
    EXPECT_EQ(0u, dispatcher.getWorkerCount());
}

TEST(PhysicsKitDispatcherTest, TheCompletionTaskIsDoneWhenItsLastReferenceGoes)
{
    PhysxJobDispatcher dispatcher;
    PxTaskManager manager(&dispatcher);
    CompletionTask completion;
    completion.Prepare(manager);
    completion.addReference();
    completion.removeReference();
    EXPECT_FALSE(completion.IsDone());
    completion.removeReference();
    EXPECT_TRUE(completion.IsDone());
    EXPECT_STREQ("Completion Task", completion.getName());
}
